/*
 * Builds the card list's add-card row in code: a 375×40 cell holding a centred white label, inset
 * 12 points each side, that widens with the cell.
 */
#include "wallet/VDAddCardTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Label.h"

VDAddCardTableViewCell::VDAddCardTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDAddCardTableViewCell> VDAddCardTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDAddCardTableViewCell>();
    // The frame and layout come before the label, so the content view is 375 wide when the
    // 351-wide label (375 − 2×12) is placed and later stretched.
    cell->setFrame({ 0, 0, 375, 40 });
    // The content view takes the cell's width first, so that the label grows with it from there.
    cell->layoutIfNeeded();
    auto label = std::make_shared<ui::Label>(ui::Rect(12, 0, 351, 40));
    label->setText("＋ 添加银行卡");
    label->setFont(ui::Font::system(15));
    label->setTextColor(colorWithHexString("f14b83"));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::white());
    label->autoresizingMask = ui::AutoresizingFlexibleWidth;
    cell->contentView()->addSubview(label);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}
