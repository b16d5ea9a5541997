/*
 * Declares the activity's top row cell: fromNib builds and styles its five labels, and
 * layoutSubviews places them in fixed bands from the top.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// The activity's first row: its title and its time range.
class VDVideoInfoTopTableViewCell : public ui::TableViewCell {
public:
    explicit VDVideoInfoTopTableViewCell(std::string reuseIdentifier = "videoInfoTopCell");
    const char* className() const override { return "VDVideoInfoTopTableViewCell"; }

    static std::shared_ptr<VDVideoInfoTopTableViewCell> fromNib();
    void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> label1;
    std::shared_ptr<ui::Label> titleLabel;
    // lable2 is the caption of the time range, as label1 is the caption of the title.
    std::shared_ptr<ui::Label> lable2;
    std::shared_ptr<ui::Label> lineLabel;
    std::shared_ptr<ui::Label> timeLabel;
};
