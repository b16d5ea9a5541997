/*
 * Builds one day's news card in code and lays it out by hand. fromNib creates the views, puts each
 * title inside its item's button, then calls awakeFromNib for colours, so every view exists before
 * it is styled. showDay fills or hides the four slots from a day group. layoutSubviews places them
 * from the cell's width. heightForWidth and layoutSubviews both use bigPictureHeight and
 * smallItemsHeight, so the height a table asks for matches the layout.
 */
#include "news/VDZhuBoNewsTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

namespace {

// The first picture is as wide as the card less its margins, in the ratio 54 : 31.
double bigPictureHeight(double width)
{
    // The 50 is the card's 10-point side insets plus the picture's 15-point margins, so the width
    // used here is the picture's own width; at 375 it gives (375 − 50) × 31 / 54 ≈ 186.6.
    return (width - 50) * 31 / 54;
}

// The three small items share the 200 points below the first one.
constexpr double smallItemsHeight = 200;

}

VDZhuBoNewsTableViewCell::VDZhuBoNewsTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDZhuBoNewsTableViewCell> VDZhuBoNewsTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDZhuBoNewsTableViewCell>("zhuboNewsCell");
    cell->setFrame({ 0, 0, 375, heightForWidth(375) });
    cell->bgView = std::make_shared<ui::View>();
    cell->contentView()->addSubview(cell->bgView);
    for (size_t i = 0; i < itemCount; ++i) {
        const std::string n = std::to_string(i + 1);
        cell->imageViews[i] = std::make_shared<ui::ImageView>();
        cell->imageViews[i]->setAccessibilityIdentifier("imageView" + n);
        cell->titleLabels[i] = std::make_shared<ui::Label>();
        cell->titleLabels[i]->setAccessibilityIdentifier("titleLabel" + n);
        cell->titleLabels[i]->setFont(ui::Font::system(i == 0 ? 15 : 14));
        cell->titleLabels[i]->setNumberOfLines(2);
        cell->buttons[i] = std::make_shared<ui::Button>();
        cell->buttons[i]->setAccessibilityIdentifier("button" + n);
        cell->bgView->addSubview(cell->imageViews[i]);
        // The title lies on its item's button, so a tap on it is a tap on the item.
        cell->buttons[i]->addSubview(cell->titleLabels[i]);
    }
    for (size_t i = 0; i < cell->lines.size(); ++i) {
        cell->lines[i] = std::make_shared<ui::View>();
        cell->bgView->addSubview(cell->lines[i]);
    }
    // Buttons are added after the pictures and lines, so they lie on top and take taps over each
    // item's whole area.
    for (auto& button : cell->buttons)
        cell->bgView->addSubview(button);
    cell->awakeFromNib();
    return cell;
}

void VDZhuBoNewsTableViewCell::awakeFromNib()
{
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(std::nullopt);
    bgView->setClipsToBounds(true);
    bgView->layer()->cornerRadius = 5;
    bgView->setBackgroundColor(ui::Color::white());
    bgView->layer()->borderWidth = 0.5;
    bgView->layer()->borderColor = colorWithHexString("dddddd");
    for (auto& line : lines)
        line->setBackgroundColor(colorWithHexString("dddddd"));
    // Only the big title lies over its picture, hence white text on a 0.8-alpha black band; the
    // small titles sit on the white card.
    titleLabels[0]->setTextColor(ui::Color::white());
    titleLabels[0]->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    for (size_t i = 1; i < itemCount; ++i)
        titleLabels[i]->setTextColor(colorWithHexString("111111"));
    for (auto& image : imageViews) {
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
    }
}

double VDZhuBoNewsTableViewCell::heightForWidth(double width)
{
    return bigPictureHeight(width) + 2 + smallItemsHeight;
}

void VDZhuBoNewsTableViewCell::showDay(const VDZhuboNewsModel& day)
{
    auto& loader = outside::ImageLoader::shared();
    for (size_t i = 0; i < itemCount; ++i) {
        // Slots past the day's item count get nullptr, so a day of two items shows slots 1 and 2
        // and hides the rest; items after the fourth are never shown.
        const VDZhuboNewsModel* item = i < day.newsArr.size() ? &day.newsArr[i] : nullptr;
        titleLabels[i]->setText(item ? item->title.value_or("") : "");
        titleLabels[i]->setHidden(!item);
        buttons[i]->setHidden(!item);
        imageViews[i]->setHidden(!item);
        auto placeholder = ui::Image::named(i == 0 ? "主播圈" : "主播圈小图");
        // A hidden slot cancels its view's load instead of starting one.
        if (item)
            loader.setImage(imageViews[i], item->imageUrl.value_or(""), placeholder);
        else
            loader.cancel(*imageViews[i]);
    }
}

void VDZhuBoNewsTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double cardWidth = w - 20;
    bgView->setFrame({ 10, 0, cardWidth, bounds().height() });
    const double big = bigPictureHeight(w);
    // The picture keeps 15-point margins at the top and sides and ends at big; at 375 wide it is
    // 325 × ≈171.6.
    imageViews[0]->setFrame({ 15, 15, cardWidth - 30, big - 15 });
    buttons[0]->setFrame({ 0, 0, cardWidth, big });
    // In buttons[0]'s coordinates, which equal the card's because that button starts at 0,0: a
    // 30-point band along the picture's lower edge.
    titleLabels[0]->setFrame({ 15, big - 30, cardWidth - 30, 30 });
    const double row = smallItemsHeight / 3;
    for (size_t i = 1; i < itemCount; ++i) {
        // Rows are 200 / 3 ≈ 66.7 points each, starting 2 points below the big item; at 375 wide
        // they begin at ≈188.6, ≈255.2 and ≈321.9.
        const double top = big + 2 + row * static_cast<double>(i - 1);
        lines[i - 1]->setFrame({ 15, top - 1, cardWidth - 30, 0.5 });
        // Relative to the item's button, so y 8 lies inside the row; the title ends 10 points
        // before the 70-point picture at cardWidth − 85.
        titleLabels[i]->setFrame({ 15, 8, cardWidth - 110, row - 16 });
        imageViews[i]->setFrame({ cardWidth - 85, top + 8, 70, row - 16 });
        buttons[i]->setFrame({ 0, top, cardWidth, row });
    }
}
