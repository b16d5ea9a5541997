/*
 * Builds a grid cell in code: a white rounded card holding a square cover with a play mark, a
 * title band and a colour tag, followed by a strip with the entrant's avatar and nickname. The
 * like controls are created, styled and laid out, but they stay hidden. setType colours the tag
 * through colorForType. setIsLiked swaps the heart image and pulses the like button.
 */
#include "activities/VDVideoListCollectionViewCell.h"

#include "activities/PulseAnimation.h"
#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

VDVideoListCollectionViewCell::VDVideoListCollectionViewCell(std::string reuseIdentifier)
    : ui::CollectionViewCell(std::move(reuseIdentifier))
{
}

std::shared_ptr<VDVideoListCollectionViewCell> VDVideoListCollectionViewCell::fromNib()
{
    auto cell = std::make_shared<VDVideoListCollectionViewCell>("videoCollectionCell");
    cell->setFrame({ 0, 0, 175, 218 });
    cell->bgView = std::make_shared<ui::View>();
    cell->videoImageView = std::make_shared<ui::ImageView>();
    cell->videoImageView->setAccessibilityIdentifier("videoImageView");
    cell->playImageView = std::make_shared<ui::ImageView>(ui::Image::named("播放"));
    cell->colorImageView = std::make_shared<ui::ImageView>();
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setAccessibilityIdentifier("titleLabel");
    cell->titleLabel->setFont(ui::Font::system(13));
    cell->titleLabel->setBackgroundColor(ui::Color::black().withAlpha(0.35));
    cell->titleLabel->setTextAlignment(ui::TextAlignment::Center);
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->nameLabel = std::make_shared<ui::Label>();
    cell->nameLabel->setAccessibilityIdentifier("nameLabel");
    cell->nameLabel->setFont(ui::Font::system(13));
    cell->countLabel = std::make_shared<ui::Label>();
    cell->likeButton = std::make_shared<ui::Button>();
    // heartButt is left out of the list below and added in awakeFromNib after the others, so it
    // lies above the like button that frames it.
    cell->heartButt = std::make_shared<ui::Button>();

    cell->contentView()->addSubview(cell->bgView);
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->videoImageView, cell->playImageView, cell->titleLabel, cell->colorImageView,
             cell->headImageView, cell->nameLabel, cell->likeButton, cell->countLabel })
        cell->bgView->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDVideoListCollectionViewCell::awakeFromNib()
{
    bgView->setBackgroundColor(ui::Color::white());
    bgView->setClipsToBounds(true);
    // Rounds the card; because the card clips, the cover's top corners are trimmed too.
    bgView->layer()->cornerRadius = 5;
    headImageView->setClipsToBounds(true);
    headImageView->layer()->cornerRadius = 12.5;
    likeButton->setClipsToBounds(true);
    likeButton->layer()->cornerRadius = 4;
    likeButton->setBackgroundColor(ui::Color::black().withAlpha(0.1));
    titleLabel->setTextColor(ui::Color::white());
    countLabel->setTextColor(ui::Color::white());
    nameLabel->setTextColor(colorWithHexString("111111"));
    videoImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    videoImageView->setClipsToBounds(true);
    heartButt->setBackgroundImage(ui::Image::named("未点赞"), ui::ControlState::Normal);
    heartButt->setBackgroundImage(ui::Image::named("点赞"), ui::ControlState::Selected);
    bgView->addSubview(heartButt);
    // Disabled as well as hidden, so the heart takes no taps.
    heartButt->setEnabled(false);
    likeButton->setHidden(true);
    countLabel->setHidden(true);
    heartButt->setHidden(true);
}

const char* VDVideoListCollectionViewCell::colorForType(int type)
{
    switch (type) {
    case 0: return "62cdcd";
    case 1: return "ff9c00";
    case 2: return "ff9960";
    case 3: return "ff98cd";
    case 4: return "66659b";
    // Any value above 4, and any negative value, falls here.
    default: return "97cd60";
    }
}

void VDVideoListCollectionViewCell::setType(int type)
{
    m_type = type;
    // Only the tag's colour changes; the type itself is kept for type().
    colorImageView->setBackgroundColor(colorWithHexString(colorForType(type)));
}

void VDVideoListCollectionViewCell::setIsLiked(bool liked)
{
    m_isLiked = liked;
    // Only the Normal image follows the flag; the Selected image stays the liked one that
    // awakeFromNib set.
    heartButt->setBackgroundImage(ui::Image::named(liked ? "点赞" : "未点赞"), ui::ControlState::Normal);
    // pulseBounds gets the sizes 45 and 35 on every call, whether liking or unliking.
    pulseBounds(likeButton, { 45, 45 }, { 35, 35 });
}

void VDVideoListCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    bgView->setFrame({ 0, 0, w, h });
    // A square cover, then a strip of 43 with the avatar and the nickname.
    videoImageView->setFrame({ 0, 0, w, w });
    // Centres the 30-point play mark on the square cover; at width 175 it sits at 72.5, 72.5.
    playImageView->setFrame({ w / 2 - 15, w / 2 - 15, 30, 30 });
    colorImageView->setFrame({ 0, 10, 5, 20 });
    // The title band lies over the bottom 24 points of the cover.
    titleLabel->setFrame({ 0, w - 24, w, 24 });
    // The strip starts below the cover; at 175 by 218 the avatar sits at y 184, and 175 + 43 = 218
    // fills the cell.
    headImageView->setFrame({ 8, w + 9, 25, 25 });
    nameLabel->setFrame({ 40, w + 9, w - 48, 25 });
    likeButton->setFrame({ w - 43, 8, 35, 35 });
    heartButt->setFrame({ w - 35, 16, 19, 19 });
    countLabel->setFrame({ w - 43, 43, 35, 15 });
}
