#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The sex row of the profile editor: woman on the left ("1"), man on the right ("0").
class VDChooseSexTableViewCell : public ui::TableViewCell {
public:
    explicit VDChooseSexTableViewCell(std::string reuseIdentifier = "VDChooseSexTableViewCell");
    const char* className() const override { return "VDChooseSexTableViewCell"; }

    // The cell as its layout file gives it: outlets built and connected, then awakeFromNib.
    static std::shared_ptr<VDChooseSexTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    // The chosen sex code; the pictures follow it.
    const std::string& type() const { return m_type; }
    void setType(const std::string& type);
    // The code of the choice the pictures show: "0" for the man, "1" for anything else.
    std::string shownType() const { return isMan(m_type) ? "0" : "1"; }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> leftImageView;
    std::shared_ptr<ui::Label> leftLabel;
    std::shared_ptr<ui::ImageView> rightImageView;
    std::shared_ptr<ui::Label> rightLabel;
    std::shared_ptr<ui::Button> rightButton;
    std::shared_ptr<ui::Button> leftButton;

private:
    std::string m_type;

    static bool isMan(const std::string& type) { return type == "0"; }

    void leftButtonClick(ui::Control&);
    void rightButtonClick(ui::Control&);
};
