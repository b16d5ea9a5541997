#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A message in the list: headline, time and the unread mark.
class VDNewsListTableViewCell : public ui::TableViewCell {
public:
    explicit VDNewsListTableViewCell(std::string reuseIdentifier = "newsListCell");
    const char* className() const override { return "VDNewsListTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDNewsListTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLab;
    std::shared_ptr<ui::Label> dateLabel;
    std::shared_ptr<ui::Label> noReadLabel;
};
