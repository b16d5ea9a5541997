/*
 * Builds one bank row of the choose-bank list in code: a logo, a name and a select button. The
 * button's normal and Selected images show whether the bank is chosen. The table's controller sets
 * that state; the cell only places the three views from the content bounds in layoutSubviews.
 */
#include "wallet/VDChooseBankTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

VDChooseBankTableViewCell::VDChooseBankTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDChooseBankTableViewCell> VDChooseBankTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDChooseBankTableViewCell>();
    cell->setFrame({ 0, 0, 375, 44 });
    cell->logoImageView = std::make_shared<ui::ImageView>();
    cell->logoImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->bankNameLabel = std::make_shared<ui::Label>();
    cell->bankNameLabel->setFont(ui::Font::system(15));
    cell->bankNameLabel->setTextColor(colorWithHexString("333333"));
    cell->selectButton = std::make_shared<ui::Button>();
    // The button takes no touches, so a tap reaches the row and is handled by the table's
    // didSelectRow.
    cell->selectButton->setUserInteractionEnabled(false);
    cell->selectButton->setAccessibilityIdentifier("selectButton");
    cell->selectButton->setImage(ui::Image::named("选择银行_normal"));
    cell->selectButton->setImage(ui::Image::named("选择银行_selected"), ui::ControlState::Selected);
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->logoImageView, cell->bankNameLabel, cell->selectButton })
        cell->contentView()->addSubview(part);
    return cell;
}

void VDChooseBankTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // The logo is a 28-point square, centred: at y 8 in a 44-high row.
    logoImageView->setFrame({ 15, (area.height() - 28) / 2, 28, 28 });
    bankNameLabel->setFrame({ 55, 0, area.width() - 110, area.height() });
    // The button is a 22-point square, 20 points in from the right edge: at x 333, y 11 in a 375
    // by 44 row.
    selectButton->setFrame({ area.width() - 42, (area.height() - 22) / 2, 22, 22 });
}
