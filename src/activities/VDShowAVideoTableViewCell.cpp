/*
 * Builds the activity entry card in code and lays it out from the cell's width. fromNib creates
 * every subview and nests them under contentView through bgView2. It then calls awakeFromNib to
 * style them, which has to come after the subviews exist because it dereferences each one.
 * layoutSubviews sets all the frames later, so the subviews get no frames when they are created.
 */
#include "activities/VDShowAVideoTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

VDShowAVideoTableViewCell::VDShowAVideoTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDShowAVideoTableViewCell> VDShowAVideoTableViewCell::fromNib()
{
    // The reuse identifier is the one the all-videos list dequeues with, so cells made here are
    // the ones it gets back for reuse.
    auto cell = std::make_shared<VDShowAVideoTableViewCell>("showAVideoCell");
    // 375 by 470 is what layoutSubviews gives at a width of 375: 55 + 375 + 40.
    cell->setFrame({ 0, 0, 375, 470 });
    cell->bgView2 = std::make_shared<ui::View>();
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->nameLabel = std::make_shared<ui::Label>();
    cell->nameLabel->setAccessibilityIdentifier("nameLabel");
    cell->nameLabel->setFont(ui::Font::system(15));
    cell->timeLabel = std::make_shared<ui::Label>();
    cell->timeLabel->setAccessibilityIdentifier("timeLabel");
    cell->timeLabel->setFont(ui::Font::system(12));
    cell->videoImageView = std::make_shared<ui::ImageView>();
    cell->videoImageView->setAccessibilityIdentifier("videoImageView");
    cell->controlButton = std::make_shared<ui::Button>();
    cell->controlButton->setAccessibilityIdentifier("controlButton");
    cell->controlButton->setImage(ui::Image::named("播放"));
    cell->sourceLabel = std::make_shared<ui::Label>();
    cell->sourceLabel->setAccessibilityIdentifier("sourceLabel");
    cell->sourceLabel->setFont(ui::Font::system(15));

    cell->contentView()->addSubview(cell->bgView2);
    // controlButton is added after videoImageView and has the same frame, so it lies over the
    // cover and takes the taps.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->headImageView, cell->nameLabel, cell->timeLabel, cell->videoImageView, cell->controlButton,
             cell->sourceLabel })
        cell->bgView2->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDShowAVideoTableViewCell::awakeFromNib()
{
    bgView2->setBackgroundColor(ui::Color::white());
    headImageView->setClipsToBounds(true);
    // 17.5 is half the 35-point side that layoutSubviews gives, so with clipping the avatar shows
    // as a circle.
    headImageView->layer()->cornerRadius = 17.5;
    headImageView->layer()->borderWidth = 1;
    headImageView->layer()->borderColor = colorWithHexString("f14b83");
    nameLabel->setTextColor(colorWithHexString("111111"));
    sourceLabel->setTextColor(colorWithHexString("f14b83"));
    timeLabel->setTextColor(colorWithHexString("666666"));
    videoImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    videoImageView->setClipsToBounds(true);
}

void VDShowAVideoTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    // A strip of 55 with the entrant, the square cover, a strip of 40 with the hashtag.
    bgView2->setFrame({ 0, 0, w, bounds().height() });
    headImageView->setFrame({ 10, 10, 35, 35 });
    nameLabel->setFrame({ 55, 8, w - 65, 20 });
    timeLabel->setFrame({ 55, 29, w - 65, 18 });
    // The cover is w by w, so the hashtag strip starts at 55 + w. For w = 375 it runs from 430 to
    // 470.
    videoImageView->setFrame({ 0, 55, w, w });
    controlButton->setFrame({ 0, 55, w, w });
    sourceLabel->setFrame({ 10, 55 + w, w - 20, 40 });
}
