#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A user header row: avatar, name and phone.
class VDZUserInfoTableViewCell : public ui::TableViewCell {
public:
    explicit VDZUserInfoTableViewCell(std::string reuseIdentifier = "VDZUserInfoTableViewCell");
    const char* className() const override { return "VDZUserInfoTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDZUserInfoTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Button> headImageBtn;
    std::shared_ptr<ui::Label> userNameLabel;
    std::shared_ptr<ui::Label> phoneNumLabel;
    std::shared_ptr<ui::ImageView> phoneImageView;
};
