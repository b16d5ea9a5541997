/*
 * Builds the requirements row in code: a coloured bar and a bold caption, with the requirements
 * text wrapping freely beneath them. The label frame in layoutSubviews uses the same margins that
 * heightForText adds, so a row sized by heightForText gives the label exactly the height of the
 * text.
 */
#include "activities/VDVideoInfoRequiredTableViewCell.h"

#include "common/ColorAddition.h"

VDVideoInfoRequiredTableViewCell::VDVideoInfoRequiredTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDVideoInfoRequiredTableViewCell> VDVideoInfoRequiredTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDVideoInfoRequiredTableViewCell>();
    cell->setFrame({ 0, 0, 375, 100 });
    // The bar is a Label used only for its background colour, 3 by 18 points.
    cell->line = std::make_shared<ui::Label>();
    cell->line->setAccessibilityIdentifier("line");
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setAccessibilityIdentifier("titleLabel");
    cell->titleLabel->setFont(ui::Font::boldSystem(15));
    cell->titleLabel->setText("参赛要求");
    cell->requiredLabel = std::make_shared<ui::Label>();
    cell->requiredLabel->setAccessibilityIdentifier("requiredLabel");
    cell->requiredLabel->setFont(ui::Font::system(14));
    cell->requiredLabel->setNumberOfLines(0);
    for (auto& part : { cell->line, cell->titleLabel, cell->requiredLabel })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDVideoInfoRequiredTableViewCell::awakeFromNib()
{
    line->setBackgroundColor(colorWithHexString("f14b83"));
    titleLabel->setTextColor(colorWithHexString("111111"));
    requiredLabel->setTextColor(colorWithHexString("333333"));
}

void VDVideoInfoRequiredTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    line->setFrame({ 17, 10, 3, 18 });
    titleLabel->setFrame({ 26, 9, area.width() - 43, 20 });
    // 20 above the caption's base, 15 of caption, 13 below the text.
    requiredLabel->setFrame({ 17, 35, area.width() - 34, std::max(0.0, area.height() - 48) });
}
