/*
 * Builds the activity's top row in code: a grey caption above the title, which wraps to two lines,
 * then a one-point rule and a second caption above the time range. makeLabel gives each label its
 * identifier, its font and an optional fixed text. awakeFromNib colours the labels after fromNib
 * has added them.
 */
#include "activities/VDVideoInfoTopTableViewCell.h"

#include "common/ColorAddition.h"

namespace {

// The text defaults to empty, for labels that the screen fills later.
std::shared_ptr<ui::Label> makeLabel(const std::string& id, const ui::Font& font, const std::string& text = "")
{
    auto label = std::make_shared<ui::Label>();
    label->setAccessibilityIdentifier(id);
    label->setFont(font);
    label->setText(text);
    return label;
}

}

VDVideoInfoTopTableViewCell::VDVideoInfoTopTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDVideoInfoTopTableViewCell> VDVideoInfoTopTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDVideoInfoTopTableViewCell>();
    cell->setFrame({ 0, 0, 375, 130 });
    cell->label1 = makeLabel("label1", ui::Font::system(13), "活动名称");
    cell->titleLabel = makeLabel("titleLabel", ui::Font::boldSystem(16));
    cell->titleLabel->setNumberOfLines(2);
    // A label that serves as a one-point rule through its background colour; its text stays empty.
    cell->lineLabel = makeLabel("lineLabel", ui::Font::system(1));
    cell->lable2 = makeLabel("lable2", ui::Font::system(13), "活动时间");
    cell->timeLabel = makeLabel("timeLabel", ui::Font::system(13));
    for (auto& part : { cell->label1, cell->titleLabel, cell->lineLabel, cell->lable2, cell->timeLabel })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDVideoInfoTopTableViewCell::awakeFromNib()
{
    label1->setTextColor(colorWithHexString("999999"));
    lable2->setTextColor(colorWithHexString("999999"));
    timeLabel->setTextColor(colorWithHexString("999999"));
    titleLabel->setTextColor(colorWithHexString("333333"));
    lineLabel->setBackgroundColor(colorWithHexString("dddddd"));
}

void VDVideoInfoTopTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    label1->setFrame({ 17, 10, width - 34, 20 });
    // The 44 points leave room for the two lines of 16-point bold title.
    titleLabel->setFrame({ 17, 30, width - 34, 44 });
    lineLabel->setFrame({ 17, 80, width - 34, 1 });
    lable2->setFrame({ 17, 88, width - 34, 18 });
    // The time band ends at 124, inside the 130-point frame that fromNib sets.
    timeLabel->setFrame({ 17, 106, width - 34, 18 });
}
