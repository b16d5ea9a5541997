#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// One entry of an activity: the entrant, the upload time, the cover with its play control and
// the activity as a hashtag.
class VDShowAVideoTableViewCell : public ui::TableViewCell {
public:
    explicit VDShowAVideoTableViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "VDShowAVideoTableViewCell"; }

    static std::shared_ptr<VDShowAVideoTableViewCell> fromNib();

    std::shared_ptr<ui::ImageView> headImageView;
    std::shared_ptr<ui::Label> nameLabel;
    std::shared_ptr<ui::View> bgView2;
    std::shared_ptr<ui::Label> sourceLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::ImageView> videoImageView;
    std::shared_ptr<ui::Button> controlButton;

    void layoutSubviews() override;

private:
    void awakeFromNib();
};
