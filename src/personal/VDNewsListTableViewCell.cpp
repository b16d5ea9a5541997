#include "personal/VDNewsListTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Layer.h"

VDNewsListTableViewCell::VDNewsListTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDNewsListTableViewCell> VDNewsListTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDNewsListTableViewCell>();
    cell->setFrame({ 0, 0, 375, 60 });
    cell->titleLab = std::make_shared<ui::Label>();
    cell->titleLab->setFont(ui::Font::system(15));
    cell->dateLabel = std::make_shared<ui::Label>();
    cell->dateLabel->setFont(ui::Font::system(12));
    cell->noReadLabel = std::make_shared<ui::Label>();
    cell->noReadLabel->setAccessibilityIdentifier("noReadLabel");
    cell->noReadLabel->setText("未读");
    cell->noReadLabel->setFont(ui::Font::system(11));
    cell->noReadLabel->setTextAlignment(ui::TextAlignment::Center);
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>> { cell->titleLab, cell->dateLabel, cell->noReadLabel })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDNewsListTableViewCell::awakeFromNib()
{
    titleLab->setTextColor(colorWithHexString("333333"));
    dateLabel->setTextColor(colorWithHexString("999999"));
    noReadLabel->setTextColor(colorWithHexString("f14b83"));
    noReadLabel->layer()->cornerRadius = 3;
    noReadLabel->setClipsToBounds(true);
    noReadLabel->layer()->borderWidth = 0.5;
    noReadLabel->layer()->borderColor = colorWithHexString("f14b83");
}

void VDNewsListTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    titleLab->setFrame({ 15, 10, area.width() - 70, 22 });
    dateLabel->setFrame({ 15, 34, area.width() - 70, 16 });
    noReadLabel->setFrame({ area.width() - 42, (area.height() - 18) / 2, 34, 18 });
}
