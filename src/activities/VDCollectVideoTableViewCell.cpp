/*
 * Builds and lays out the activity row. fromNib creates every part in code, adds them to a white
 * card view and styles them through awakeFromNib, and layoutSubviews places them using only the
 * row's height and width. heightForTitle and layoutSubviews share one model of the row: fixed
 * parts of 138, a picture in the ratio 59 : 33, and a title that takes what is left. So the height
 * the list asks for is split back out the same way on layout.
 */
#include "activities/VDCollectVideoTableViewCell.h"

#include "common/ColorAddition.h"
#include "common/StringAddition.h"

#include "platform/ui/Layer.h"

namespace {

// The picture of an activity is as wide as the row less 15 on each side, in the ratio 59 : 33.
double pictureHeight(double width)
{
    // Example: on a 375 wide screen the picture is 345 wide and 345 × 33 / 59 ≈ 192.97 high.
    return (width - 30) * 33 / 59;
}

}

VDCollectVideoTableViewCell::VDCollectVideoTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDCollectVideoTableViewCell> VDCollectVideoTableViewCell::fromNib()
{
    // The reuse identifier is the one the discover list dequeues with; the 375 × 350 frame only
    // holds until the list sizes the row.
    auto cell = std::make_shared<VDCollectVideoTableViewCell>("collectVideoCell");
    cell->setFrame({ 0, 0, 375, 350 });
    auto label = [&](const char* id, double size) {
        auto made = std::make_shared<ui::Label>();
        made->setAccessibilityIdentifier(id);
        made->setFont(ui::Font::system(size));
        return made;
    };
    cell->bgView = std::make_shared<ui::View>();
    cell->headImage = std::make_shared<ui::ImageView>();
    cell->headImage->setAccessibilityIdentifier("headImage");
    cell->bgImageView = std::make_shared<ui::ImageView>();
    cell->bgImageView->setAccessibilityIdentifier("bgImageView");
    cell->bgImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->bgImageView->setClipsToBounds(true);
    cell->nameLabel = label("nameLabel", 14);
    cell->titleLabel = label("titleLabel", 15);
    cell->titleLabel->setNumberOfLines(0);
    cell->timeTitle = label("timeTitle", 12);
    cell->timeTitle->setText("截止时间：");
    cell->timeLabel = label("timeLabel", 12);
    cell->yusuanLabel = label("yusuanLabel", 12);
    cell->yusuanLabel->setText("活动预算：");
    cell->moneyLabel = label("moneyLabel", 15);
    cell->lookButton = std::make_shared<ui::Button>();
    cell->lookButton->setTitle("查看详情");
    cell->lookButton->titleLabel()->setFont(ui::Font::system(14));
    // It takes no touches, so a tap on it reaches lookClickButt, which is added after it and laid
    // over it in a wider frame.
    cell->lookButton->setUserInteractionEnabled(false);
    cell->lookClickButt = std::make_shared<ui::Button>();
    cell->lookClickButt->setAccessibilityIdentifier("lookClickButt");
    cell->bottomLine = std::make_shared<ui::View>();

    cell->contentView()->addSubview(cell->bgView);
    // Every part goes into bgView, so the frames set in layoutSubviews are measured from the
    // card's top, which is 5 below the row's.
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->headImage, cell->nameLabel, cell->titleLabel, cell->bgImageView, cell->bottomLine,
             cell->timeTitle, cell->timeLabel, cell->yusuanLabel, cell->moneyLabel, cell->lookButton,
             cell->lookClickButt })
        cell->bgView->addSubview(part);
    // Styling runs only after every part exists, since awakeFromNib dereferences each of them.
    cell->awakeFromNib();
    return cell;
}

void VDCollectVideoTableViewCell::awakeFromNib()
{
    setBackgroundColor(colorWithHexString("f0f0f0"));
    // With the content view clear, the grey row background shows in the 5 high strips above and
    // below the white card.
    contentView()->setBackgroundColor(std::nullopt);
    bgView->setBackgroundColor(ui::Color::white());
    headImage->setClipsToBounds(true);
    // Half the avatar's 35 side, so it draws as a circle.
    headImage->layer()->cornerRadius = 17.5;
    headImage->layer()->borderWidth = 1;
    headImage->layer()->borderColor = colorWithHexString("f14b83");
    headImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    bottomLine->setBackgroundColor(colorWithHexString("dddddd"));
    nameLabel->setTextColor(colorWithHexString("f14b83"));
    // Replaces the regular font set in fromNib with the bold one that heightForTitle measures in.
    titleLabel->setFont(ui::Font::boldSystem(titleFontSize));
    titleLabel->setTextColor(colorWithHexString("111111"));
    timeTitle->setTextColor(colorWithHexString("999999"));
    timeLabel->setTextColor(colorWithHexString("999999"));
    yusuanLabel->setTextColor(colorWithHexString("f14b83"));
    moneyLabel->setTextColor(colorWithHexString("f14b83"));
    lookButton->setClipsToBounds(true);
    lookButton->layer()->cornerRadius = 5;
    lookButton->setBackgroundColor(colorWithHexString("f14b83"));
    lookButton->setTitleColor(ui::Color::white());
}

// Example: a title measuring 18 at width 375 gives 18 + 138 + 192.97 ≈ 348.97.
double VDCollectVideoTableViewCell::heightForTitle(const std::string& title, double width)
{
    // Measured in the font it is drawn in, or a title that wraps is cut short.
    return stringSizeHeightWithBoldFontSize(title, titleFontSize, width - 30) + fixedPartsHeight + pictureHeight(width);
}

void VDCollectVideoTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    const double picture = pictureHeight(w);
    // Card: 5 above and below; inside it 10, the avatar row of 35, 10, the title, 10, the
    // picture, 10 and the bottom strip of 53.
    bgView->setFrame({ 0, 5, w, std::max(0.0, h - 10) });
    // The title gets whatever height is left, clamped at 0; for a row sized by heightForTitle this
    // is the measured title height again.
    const double title = std::max(0.0, h - fixedPartsHeight - picture);
    headImage->setFrame({ 15, 10, 35, 35 });
    nameLabel->setFrame({ 60, 10, w - 75, 35 });
    titleLabel->setFrame({ 15, 55, w - 30, title });
    bgImageView->setFrame({ 15, 65 + title, w - 30, picture });
    // Top of the bottom strip: 10 + 35 + 10 + title + 10 + picture + 10; the strip's 53 then ends
    // the card at h − 10.
    const double strip = 75 + title + picture;
    bottomLine->setFrame({ 15, strip, w - 30, 0.5 });
    timeTitle->setFrame({ 15, strip + 6, 70, 20 });
    timeLabel->setFrame({ 85, strip + 6, w - 200, 20 });
    yusuanLabel->setFrame({ 15, strip + 27, 70, 20 });
    moneyLabel->setFrame({ 85, strip + 27, w - 200, 20 });
    lookButton->setFrame({ w - 100, strip + 11, 85, 30 });
    // The tap target covers the right 110 of the whole strip, around lookButton's 85 × 30.
    lookClickButt->setFrame({ w - 110, strip, 110, 53 });
}
