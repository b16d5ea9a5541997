#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The avatar row of the profile editor.
class VDHeadImageTableViewCell : public ui::TableViewCell {
public:
    explicit VDHeadImageTableViewCell(std::string reuseIdentifier = "VDHeadImageTableViewCell");
    const char* className() const override { return "VDHeadImageTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDHeadImageTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> titleLabel;
};
