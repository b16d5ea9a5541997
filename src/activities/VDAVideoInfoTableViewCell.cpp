/*
 * Builds the information row in code. fromNib creates the cell at screen width and 106 high, adds
 * the labels, the avatar, the like and share buttons to the content view, and then runs
 * awakeFromNib for colours, avatar rounding and the bullet-comment switch. layoutSubviews places
 * every subview at fixed offsets from the left. setType recolours the title, and setIsLike swaps
 * the heart image and pulses the full heart.
 */
#include "activities/VDAVideoInfoTableViewCell.h"

#include "activities/PulseAnimation.h"
#include "activities/VDVideoListCollectionViewCell.h"
#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"

VDAVideoInfoTableViewCell::VDAVideoInfoTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDAVideoInfoTableViewCell> VDAVideoInfoTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDAVideoInfoTableViewCell>();
    // A height of 106 holds the lowest views: the buttons end at 76 + 26 = 102 and the labels at
    // 79 + 20 = 99.
    cell->setFrame({ 0, 0, ui::Screen::main().bounds().width(), 106 });
    // Each label gets its accessibility identifier and a system font of the given size, and is
    // added to the content view.
    auto label = [&](const char* id, double size) {
        auto made = std::make_shared<ui::Label>();
        made->setAccessibilityIdentifier(id);
        made->setFont(ui::Font::system(size));
        cell->contentView()->addSubview(made);
        return made;
    };
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->contentView()->addSubview(cell->headImageView);
    cell->nameLabel = label("nameLabel", 15);
    cell->lookLabel = label("lookLabel", 12);
    cell->titleLabel = label("titleLabel", 15);
    cell->playNumLabel = label("playNumLabel", 12);
    // The plays show once, beside the entrant.
    cell->playNumLabel->setHidden(true);
    cell->likeButton = std::make_shared<ui::Button>();
    cell->likeButton->setAccessibilityIdentifier("likeButton");
    cell->contentView()->addSubview(cell->likeButton);
    cell->likeImageView = std::make_shared<ui::ImageView>(ui::Image::named("likevideo_nor"));
    cell->likeImageView->setAccessibilityIdentifier("likeImageView");
    // With interaction off, taps on the heart fall through to likeButton, which holds it.
    cell->likeImageView->setUserInteractionEnabled(false);
    cell->likeButton->addSubview(cell->likeImageView);
    cell->likeNumLabel = label("likeNumLabel", 13);
    cell->shareButton = std::make_shared<ui::Button>();
    cell->shareButton->setAccessibilityIdentifier("shareButton");
    cell->shareButton->setImage(ui::Image::named("sharevideo"));
    // The glyph sits at the left end, before the caption that shares the button's width.
    cell->shareButton->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Left;
    // The 2-point left inset keeps the glyph just off the button's left edge, and shareLabel at x
    // 110 overlaps the button's right part as the caption.
    cell->shareButton->contentEdgeInsets = { 0, 2, 0, 0 };
    cell->contentView()->addSubview(cell->shareButton);
    cell->shareLabel = label("shareLabel", 13);
    cell->shareLabel->setText("分享");
    cell->awakeFromNib();
    return cell;
}

void VDAVideoInfoTableViewCell::awakeFromNib()
{
    headImageView->setClipsToBounds(true);
    // A radius of 17.5 is half the 35-point square that layoutSubviews gives the avatar, so with
    // clipping on the picture shows as a circle.
    headImageView->layer()->cornerRadius = 17.5;
    nameLabel->setTextColor(colorWithHexString("111111"));
    for (auto& grey : { lookLabel, likeNumLabel, shareLabel })
        grey->setTextColor(colorWithHexString("999999"));

    const double width = ui::Screen::main().bounds().width();
    // The switch's x of width - 70 with a width of 55 leaves a 15-point margin at the right edge;
    // it is placed by this frame only, and layoutSubviews does not move it.
    switchDanmku = std::make_shared<DVOColorSwitch>(ui::Rect(width - 70, 10, 55, 25));
    switchDanmku->setAccessibilityIdentifier("switchDanmku");
    switchDanmku->onBackLabel()->setText("已关");
    switchDanmku->onBackLabel()->setTextColor(ui::Color::white());
    switchDanmku->offBackLabel()->setText("已开");
    switchDanmku->offBackLabel()->setTextColor(ui::Color::rgba(0.5, 0, 0.5));
    switchDanmku->setTintColor(ui::Color::lightGray());
    switchDanmku->setOnTintColor(ui::Color::lightGray());
    switchDanmku->setThumbTintColor(colorWithHexString("f14b83"));
    switchDanmku->setShape(DVOColorSwitch::RoundedRectangle);
    contentView()->addSubview(switchDanmku);
    // The switch always starts off; the cell's owner sets it afterwards.
    switchDanmku->setOn(false);
}

const char* VDAVideoInfoTableViewCell::colorForType(int type)
{
    // The same colours tag the videos of the discover grid.
    return VDVideoListCollectionViewCell::colorForType(type);
}

void VDAVideoInfoTableViewCell::setType(int type)
{
    m_type = type;
    // colorForType returns hex text for colorWithHexString, taken from the discover grid's cell so
    // both screens use the same colour per type.
    titleLabel->setTextColor(colorWithHexString(colorForType(type)));
}

void VDAVideoInfoTableViewCell::setIsLike(int isLike)
{
    m_isLike = isLike;
    // The image changes before the early return, so un-liking swaps back to the empty heart
    // without any animation.
    likeImageView->setImage(ui::Image::named(isLike ? "likevideo_sel" : "likevideo_nor"));
    if (!isLike)
        return;
    // The heart goes from the 15×15 that layoutSubviews gives it up to 25×25 and back again, 0.2 s
    // each way.
    pulseBounds(likeImageView, { 25, 25 }, { 15, 15 });
}

void VDAVideoInfoTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Widths follow the cell: at w = 375 the name and look labels are 235 wide and the title is
    // 355.
    const double w = bounds().width();
    headImageView->setFrame({ 10, 10, 35, 35 });
    nameLabel->setFrame({ 55, 8, w - 140, 20 });
    lookLabel->setFrame({ 55, 28, w - 140, 18 });
    // playNumLabel is hidden in fromNib, and its zero size keeps it out of the layout as well.
    playNumLabel->setFrame({ 55, 28, 0, 0 });
    titleLabel->setFrame({ 10, 52, w - 20, 20 });
    likeButton->setFrame({ 5, 76, 70, 26 });
    // Setting bounds and then the centre, rather than a frame, gives the pulse a fixed centre at
    // (15, 13) inside likeButton; a layout pass during a pulse resets the heart to 15×15.
    likeImageView->setBounds({ 0, 0, 15, 15 });
    likeImageView->setCenter({ 15, 13 });
    likeNumLabel->setFrame({ 30, 79, 45, 20 });
    shareButton->setFrame({ 90, 76, 70, 26 });
    shareLabel->setFrame({ 110, 79, 45, 20 });
}
