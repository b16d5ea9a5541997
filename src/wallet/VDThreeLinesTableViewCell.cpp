/*
 * Builds a three-line balance cell in code. fromNib creates the caption, amount and note labels,
 * adds them to the content view, then calls awakeFromNib to colour them. layoutSubviews stacks the
 * labels at fixed y offsets across the content width, with 15-point margins on each side.
 */
#include "wallet/VDThreeLinesTableViewCell.h"

#include "common/ColorAddition.h"

VDThreeLinesTableViewCell::VDThreeLinesTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDThreeLinesTableViewCell> VDThreeLinesTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDThreeLinesTableViewCell>();
    // The 81-point height leaves room for the lowest label, which ends at 58 + 18 = 76.
    cell->setFrame({ 0, 0, 375, 81 });
    cell->topLabel = std::make_shared<ui::Label>();
    cell->topLabel->setText("账户余额（元）");
    cell->topLabel->setFont(ui::Font::system(13));
    cell->middleLabel = std::make_shared<ui::Label>();
    cell->middleLabel->setFont(ui::Font::boldSystem(24));
    cell->middleLabel->setAccessibilityIdentifier("middleLabel");
    cell->bottomLabel = std::make_shared<ui::Label>();
    cell->bottomLabel->setText("收入可随时提现到支付宝或银行卡");
    cell->bottomLabel->setFont(ui::Font::system(12));
    for (auto& label : { cell->topLabel, cell->middleLabel, cell->bottomLabel })
        cell->contentView()->addSubview(label);
    // awakeFromNib uses all three labels, so it may only run after they exist.
    cell->awakeFromNib();
    return cell;
}

void VDThreeLinesTableViewCell::awakeFromNib()
{
    topLabel->setTextColor(colorWithHexString("333333"));
    middleLabel->setTextColor(colorWithHexString("333333"));
    bottomLabel->setTextColor(colorWithHexString("45bf55"));
}

void VDThreeLinesTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    // The width minus 30 leaves 15 points at each side.
    topLabel->setFrame({ 15, 6, w - 30, 18 });
    middleLabel->setFrame({ 15, 25, w - 30, 32 });
    bottomLabel->setFrame({ 15, 58, w - 30, 18 });
}
