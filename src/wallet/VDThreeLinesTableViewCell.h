#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// Three lines over each other: a caption, the amount, a note in green.
class VDThreeLinesTableViewCell : public ui::TableViewCell {
public:
    explicit VDThreeLinesTableViewCell(std::string reuseIdentifier = "VDThreeLinesTableViewCell");
    const char* className() const override { return "VDThreeLinesTableViewCell"; }

    static std::shared_ptr<VDThreeLinesTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> topLabel;
    std::shared_ptr<ui::Label> middleLabel;
    std::shared_ptr<ui::Label> bottomLabel;
};
