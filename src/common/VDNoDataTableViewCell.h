#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// The row a list shows while it is empty: a picture and a line of text set by the host.
class VDNoDataTableViewCell : public ui::TableViewCell {
public:
    explicit VDNoDataTableViewCell(std::string reuseIdentifier = "VDNoDataTableViewCell");
    const char* className() const override { return "VDNoDataTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDNoDataTableViewCell> fromNib();

    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> topImageView;
    std::shared_ptr<ui::Label> contentLabel;
};
