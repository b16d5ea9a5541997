#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One row of the personal centre's entry grid: three columns, each a picture over a title with
// a button over the whole column, and hairlines between them.
class VDMainTableViewCell : public ui::TableViewCell {
public:
    explicit VDMainTableViewCell(std::string reuseIdentifier = "mainCell");
    const char* className() const override { return "VDMainTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDMainTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Button> leftButton;
    std::shared_ptr<ui::ImageView> leftImageView;
    std::shared_ptr<ui::Label> leftTitleLabel;
    std::shared_ptr<ui::Button> middleButton;
    std::shared_ptr<ui::ImageView> middleImageView;
    std::shared_ptr<ui::Label> middleTitleLabel;
    std::shared_ptr<ui::Button> rightButton;
    std::shared_ptr<ui::ImageView> rightImageView;
    std::shared_ptr<ui::Label> rightTitleLabel;
    // Hairlines.
    std::shared_ptr<ui::Label> topLine;
    std::shared_ptr<ui::Label> bottomLine;
    std::shared_ptr<ui::Label> leftLine;
    std::shared_ptr<ui::Label> rightLine;
    std::shared_ptr<ui::View> rightBgView;
    std::shared_ptr<ui::View> middleBgView;
    std::shared_ptr<ui::View> leftBgView;
};
