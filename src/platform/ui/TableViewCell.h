#pragma once

#include "platform/ui/ReusableCell.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

// One row of a table. Its subviews go in contentView; the standard parts (text, detail text,
// image) are made when first asked for. A tap on the cell selects its row.
class TableViewCell : public ReusableCell<TableViewCell> {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
    ~TableViewCell() override;
    const char* className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return m_style; }

    const std::shared_ptr<Label>& textLabel();
    // nullptr for the Default style, which has no detail text.
    std::shared_ptr<Label> detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const std::shared_ptr<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    virtual void setSelected(bool selected, bool animated = false);
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The table showing this cell, if any.
    TableView* tableView() const;

    // The delete button a left swipe brings up on a row its table lets the user delete; the
    // table runs `onDelete` when it is tapped.
    void showDeleteConfirmation(const std::string& title, std::function<void()> onDelete);
    void hideDeleteConfirmation();
    bool showingDeleteConfirmation() const { return m_deleteButton != nullptr; }

    void layoutSubviews() override;

private:
    void refreshSelectionLook();
    bool hostAllowsSelection() const override;
    void tellHostTapped() override;

    TableViewCellStyle m_style;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    std::shared_ptr<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    std::shared_ptr<View> m_accessoryView;
    std::shared_ptr<View> m_accessoryMark;   // the room of a standard accessory's drawn mark
    std::shared_ptr<Button> m_deleteButton;
};

}
