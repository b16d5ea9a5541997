/*
 * Builds one platform row in code and fills it. fromNib creates a white rounded card holding the
 * logo and the state label, then calls awakeFromNib to colour them. setPlatform fills the row from
 * a VDPlatformModel, and layoutSubviews places the three views on every layout. The outlets exist
 * only after fromNib: layoutSubviews checks each one for null, but awakeFromNib and setPlatform do
 * not.
 */
#include "platforms/VDPlatformTableViewCell.h"

#include "common/ColorAddition.h"
#include "platforms/VDPlatformModel.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"

VDPlatformTableViewCell::VDPlatformTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDPlatformTableViewCell> VDPlatformTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDPlatformTableViewCell>();
    // The 375 width only starts the cell off; layoutSubviews works from the content view's bounds,
    // so the views follow whatever width the cell ends up with.
    cell->setFrame({ 0, 0, 375, rowHeight });
    auto& content = cell->contentView();

    cell->bgView = std::make_shared<ui::View>();
    cell->bgView->setAccessibilityIdentifier("bgView");
    cell->bgView->layer()->cornerRadius = 4;
    content->addSubview(cell->bgView);

    cell->logoImageView = std::make_shared<ui::ImageView>();
    cell->logoImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->logoImageView->setAccessibilityIdentifier("logoImageView");
    cell->bgView->addSubview(cell->logoImageView);

    cell->typeLabel = std::make_shared<ui::Label>();
    cell->typeLabel->setFont(ui::Font::system(15));
    cell->typeLabel->setTextAlignment(ui::TextAlignment::Right);
    cell->typeLabel->setAccessibilityIdentifier("typeLabel");
    cell->bgView->addSubview(cell->typeLabel);

    // Runs last because awakeFromNib dereferences typeLabel and bgView, which exist only from here
    // on.
    cell->awakeFromNib();
    return cell;
}

void VDPlatformTableViewCell::awakeFromNib()
{
    typeLabel->setTextColor(colorWithHexString("666666"));
    setBackgroundColor(colorWithHexString("f0f0f0"));
    contentView()->setBackgroundColor(colorWithHexString("f0f0f0"));
    bgView->setBackgroundColor(ui::Color::white());
}

void VDPlatformTableViewCell::setPlatform(const VDPlatformModel& platform)
{
    // A model without imageUrl passes an empty address; the bundle's "platform" image is what the
    // view shows in place of a loaded logo.
    outside::ImageLoader::shared().setImage(logoImageView, platform.imageUrl.value_or(""), ui::Image::named("platform"));
    typeLabel->setText(VDPlatformModel::rowLabelForState(platform.state));
    // An absent platformId still gives the identifier "platform-".
    setAccessibilityIdentifier("platform-" + platform.platformId.value_or(""));
}

void VDPlatformTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    // The card is inset 10 points on each side and 8 from the top, and runs flush to the bottom: a
    // 375 × 103 content view gives a card at (10, 8), 355 × 95.
    if (bgView)
        bgView->setFrame({ 10, 8, area.width() - 20, area.height() - 8 });
    const double cardHeight = area.height() - 8;
    if (logoImageView)
        logoImageView->setFrame({ 15, (cardHeight - 68) / 2, 152, 68 });
    if (typeLabel)
        typeLabel->setFrame({ area.width() - 20 - 110, 0, 95, cardHeight });
}
