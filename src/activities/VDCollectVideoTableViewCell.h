#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One activity of the discover tab's list: the author, the title, the banner picture, the end
// time, the budget and the button that opens the activity.
class VDCollectVideoTableViewCell : public ui::TableViewCell {
public:
    explicit VDCollectVideoTableViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDCollectVideoTableViewCell"; }

    // The cell with its parts, styled.
    static std::shared_ptr<VDCollectVideoTableViewCell> fromNib();

    // The row's height for a title, on a screen `width` wide: the title wrapped in its own bold
    // font within the picture's width, the fixed parts, and a picture of the ratio 59 : 33.
    static double heightForTitle(const std::string& title, double width);
    static constexpr double fixedPartsHeight = 138;
    static constexpr double titleFontSize = 15;

    std::shared_ptr<ui::View> bgView;
    std::shared_ptr<ui::ImageView> headImage;
    std::shared_ptr<ui::ImageView> bgImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> timeTitle;
    std::shared_ptr<ui::Label> yusuanLabel;
    std::shared_ptr<ui::Label> moneyLabel;
    std::shared_ptr<ui::Button> lookButton;      // styled only
    std::shared_ptr<ui::Button> lookClickButt;   // the control the list wires
    std::shared_ptr<ui::View> bottomLine;

    void layoutSubviews() override;

private:
    void awakeFromNib();
};
