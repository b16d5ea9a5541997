#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <memory>

class VDPlatformModel;

// A platform in a list: the logo on a white card and the host's application state beside it.
class VDPlatformTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* cellIdentifier = "platformCell";
    static constexpr double rowHeight = 103;

    explicit VDPlatformTableViewCell(std::string reuseIdentifier = VDPlatformTableViewCell::cellIdentifier);
    const char* className() const override { return "VDPlatformTableViewCell"; }

    // The cell as its layout file gives it: outlets built, then awakeFromNib.
    static std::shared_ptr<VDPlatformTableViewCell> fromNib();
    void awakeFromNib();

    // Shows the platform: its logo (the bundle's "platform" until it arrives) and its state.
    void setPlatform(const VDPlatformModel& platform);

    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> logoImageView;
    std::shared_ptr<ui::Label> typeLabel;
    std::shared_ptr<ui::View> bgView;
};
