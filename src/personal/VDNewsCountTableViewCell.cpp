#include "personal/VDNewsCountTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Layer.h"

#include <algorithm>

VDNewsCountTableViewCell::VDNewsCountTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDNewsCountTableViewCell> VDNewsCountTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDNewsCountTableViewCell>();
    cell->setFrame({ 0, 0, 375, 44 });
    cell->headImg = std::make_shared<ui::ImageView>();
    cell->headImg->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->titleLab = std::make_shared<ui::Label>();
    cell->countLabel = std::make_shared<ui::Label>();
    cell->countLabel->setAccessibilityIdentifier("countLabel");
    for (const std::shared_ptr<ui::View>& part :
         std::initializer_list<std::shared_ptr<ui::View>> { cell->headImg, cell->titleLab, cell->countLabel })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDNewsCountTableViewCell::awakeFromNib()
{
    // A round pink bubble.
    countLabel->setBackgroundColor(colorWithHexString("f14b83"));
    countLabel->setTextColor(ui::Color::white());
    countLabel->setTextAlignment(ui::TextAlignment::Center);
    countLabel->setFont(ui::Font::system(12));
    countLabel->layer()->cornerRadius = 10;
    countLabel->setClipsToBounds(true);
}

void VDNewsCountTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    headImg->setFrame({ 15, (area.height() - 22) / 2, 22, 22 });
    titleLab->setFrame({ 47, 0, 120, area.height() });
    // A bubble as wide as its count, up to the row's middle, right-aligned before the indicator.
    const double width = std::min(std::max(20.0, countLabel->sizeThatFits({ area.width(), 20 }).width + 10), area.width() / 2);
    countLabel->setFrame({ area.width() - 10 - width, (area.height() - 20) / 2, width, 20 });
}
