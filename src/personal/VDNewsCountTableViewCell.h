#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The "消息" row of the personal centre: an icon, the title and a round pink bubble with the
// number of unread messages.
class VDNewsCountTableViewCell : public ui::TableViewCell {
public:
    explicit VDNewsCountTableViewCell(std::string reuseIdentifier = "newsCountCell");
    const char* className() const override { return "VDNewsCountTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDNewsCountTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> countLabel;
    std::shared_ptr<ui::Label> titleLab;
    std::shared_ptr<ui::ImageView> headImg;
};
