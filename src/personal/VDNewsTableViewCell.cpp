#include "personal/VDNewsTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Layer.h"

VDNewsTableViewCell::VDNewsTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDNewsTableViewCell> VDNewsTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDNewsTableViewCell>();
    cell->setFrame({ 0, 0, 375, 120 });
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setFont(ui::Font::system(16));
    cell->dateLabel = std::make_shared<ui::Label>();
    cell->dateLabel->setFont(ui::Font::system(12));
    cell->contentLabel = std::make_shared<ui::Label>();
    cell->contentLabel->setFont(ui::Font::system(14));
    cell->contentLabel->setNumberOfLines(0);
    cell->readedLabel = std::make_shared<ui::Label>();
    cell->readedLabel->setText("已读");
    cell->readedLabel->setFont(ui::Font::system(11));
    cell->readedLabel->setTextAlignment(ui::TextAlignment::Center);
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->titleLabel, cell->dateLabel, cell->contentLabel, cell->readedLabel })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDNewsTableViewCell::awakeFromNib()
{
    titleLabel->setTextColor(colorWithHexString("333333"));
    contentLabel->setTextColor(colorWithHexString("666666"));
    contentLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    dateLabel->setTextColor(colorWithHexString("999999"));
    readedLabel->setTextColor(colorWithHexString("f14b83"));
    readedLabel->layer()->cornerRadius = 3;
    readedLabel->setClipsToBounds(true);
    readedLabel->layer()->borderWidth = 0.5;
    readedLabel->layer()->borderColor = colorWithHexString("f14b83");
}

void VDNewsTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    titleLabel->setFrame({ textInset, 12, area.width() - 2 * textInset - 40, 22 });
    dateLabel->setFrame({ textInset, 38, area.width() - 2 * textInset, 16 });
    readedLabel->setFrame({ area.width() - textInset - 34, 14, 34, 18 });
    contentLabel->setFrame(
        { textInset, textTop, area.width() - 2 * textInset, std::max(0.0, area.height() - textTop - textBottom) });
}
