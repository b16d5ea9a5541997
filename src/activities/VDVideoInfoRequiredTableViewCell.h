#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// The activity's requirements: a caption and the text, as many lines as it takes.
class VDVideoInfoRequiredTableViewCell : public ui::TableViewCell {
public:
    explicit VDVideoInfoRequiredTableViewCell(std::string reuseIdentifier = "videoInfoRequiredCell");
    const char* className() const override { return "VDVideoInfoRequiredTableViewCell"; }

    static std::shared_ptr<VDVideoInfoRequiredTableViewCell> fromNib();
    void awakeFromNib();
    void layoutSubviews() override;

    // The row's height for a requirements text `textHeight` high (14 pt type).
    static double heightForText(double textHeight) { return textHeight + 20 + 15 + 13; }

    std::shared_ptr<ui::Label> line;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> requiredLabel;
};
