#include "common/VDNoDataTableViewCell.h"

#include "common/ColorAddition.h"

VDNoDataTableViewCell::VDNoDataTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDNoDataTableViewCell> VDNoDataTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDNoDataTableViewCell>();
    cell->setFrame({ 0, 0, 375, 300 });
    cell->topImageView = std::make_shared<ui::ImageView>();
    cell->topImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->topImageView->setAccessibilityIdentifier("topImageView");
    cell->contentView()->addSubview(cell->topImageView);
    cell->contentLabel = std::make_shared<ui::Label>();
    cell->contentLabel->setFont(ui::Font::system(15));
    cell->contentLabel->setTextAlignment(ui::TextAlignment::Center);
    cell->contentLabel->setNumberOfLines(0);
    cell->contentLabel->setAccessibilityIdentifier("contentLabel");
    cell->contentView()->addSubview(cell->contentLabel);
    cell->awakeFromNib();
    return cell;
}

void VDNoDataTableViewCell::awakeFromNib()
{
    contentLabel->setTextColor(colorWithHexString("999999"));
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

void VDNoDataTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    if (topImageView) {
        topImageView->setBounds({ 0, 0, 120, 120 });
        topImageView->setCenter({ area.width() / 2, area.height() / 2 - 40 });
    }
    if (contentLabel)
        contentLabel->setFrame({ 20, area.height() / 2 + 30, area.width() - 40, 40 });
}
