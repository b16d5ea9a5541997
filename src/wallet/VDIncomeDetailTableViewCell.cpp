/*
 * Builds and lays out the row of one income or expense record in code: a round platform icon, the
 * name and date on the left, and the amount right-aligned. fromNib creates every subview and then
 * calls awakeFromNib to colour them, so the labels must exist before that call.
 */
#include "wallet/VDIncomeDetailTableViewCell.h"

#include "common/ColorAddition.h"

VDIncomeDetailTableViewCell::VDIncomeDetailTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDIncomeDetailTableViewCell> VDIncomeDetailTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDIncomeDetailTableViewCell>();
    // A starting size; layoutSubviews places the parts again from the content view's real width.
    cell->setFrame({ 0, 0, 375, 80 });
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setClipsToBounds(true);
    // Half of the 50-point side, so the icon is drawn as a circle.
    cell->headImageView->layer()->cornerRadius = 25;
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->nameLabel = std::make_shared<ui::Label>();
    cell->nameLabel->setFont(ui::Font::system(16));
    cell->numberLabel = std::make_shared<ui::Label>();
    cell->numberLabel->setFont(ui::Font::boldSystem(17));
    cell->numberLabel->setTextAlignment(ui::TextAlignment::Right);
    cell->dateLabel = std::make_shared<ui::Label>();
    cell->dateLabel->setFont(ui::Font::system(13));
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->headImageView, cell->nameLabel, cell->numberLabel, cell->dateLabel })
        cell->contentView()->addSubview(part);
    // Must come after the labels are created, because it sets their colours.
    cell->awakeFromNib();
    return cell;
}

void VDIncomeDetailTableViewCell::awakeFromNib()
{
    numberLabel->setTextColor(colorWithHexString("333333"));
    nameLabel->setTextColor(colorWithHexString("333333"));
    dateLabel->setTextColor(colorWithHexString("666666"));
}

void VDIncomeDetailTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Worked for a width of 375: name and date start at x 78 and are 175 wide, and the amount box
    // runs from 240 to 360, leaving 15 points on its right.
    const double w = contentView()->bounds().width();
    headImageView->setFrame({ 15, 15, 50, 50 });
    nameLabel->setFrame({ 78, 16, w - 200, 24 });
    dateLabel->setFrame({ 78, 44, w - 200, 20 });
    numberLabel->setFrame({ w - 135, 0, 120, 80 });
}
