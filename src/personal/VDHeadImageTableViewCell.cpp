/*
 * Builds the avatar row in code and lays it out. fromNib creates the title label and the image
 * view, adds both to the content view and calls awakeFromNib to style them. layoutSubviews places
 * them against the content view's bounds on every layout pass.
 */
#include "personal/VDHeadImageTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Layer.h"

VDHeadImageTableViewCell::VDHeadImageTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDHeadImageTableViewCell> VDHeadImageTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDHeadImageTableViewCell>();
    cell->setFrame({ 0, 0, 375, 88 });
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setText("头像");
    cell->titleLabel->setFont(ui::Font::system(16));
    cell->headImageView = std::make_shared<ui::ImageView>();
    cell->headImageView->setAccessibilityIdentifier("headImageView");
    cell->headImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    cell->contentView()->addSubview(cell->titleLabel);
    cell->contentView()->addSubview(cell->headImageView);
    // awakeFromNib uses headImageView and titleLabel without checking them, so it runs only after
    // both are built above.
    cell->awakeFromNib();
    return cell;
}

void VDHeadImageTableViewCell::awakeFromNib()
{
    headImageView->setClipsToBounds(true);
    headImageView->layer()->cornerRadius = 15;
    titleLabel->setTextColor(colorWithHexString("333333"));
}

void VDHeadImageTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    titleLabel->setFrame({ 15, 0, 120, area.height() });
    // The picture is a 64-point square whose left edge is 70 points in from the right edge,
    // centred vertically. With a content view 88 high, as in the frame set by fromNib, it sits at
    // y = (88 - 64) / 2 = 12.
    headImageView->setFrame({ area.width() - 70, (area.height() - 64) / 2, 64, 64 });
}
