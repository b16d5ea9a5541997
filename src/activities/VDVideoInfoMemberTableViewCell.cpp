/*
 * Builds the participants row in code: a caption, a count and four round avatar slots placed from
 * the right edge, with a disclosure arrow. setImageArr keeps the participant list, fills the first
 * slots from each entry's "userHead" and hides the rest. slots() returns the four image views in
 * order, so styling, filling and layout treat them alike.
 */
#include "activities/VDVideoInfoMemberTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

#include <algorithm>

VDVideoInfoMemberTableViewCell::VDVideoInfoMemberTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDVideoInfoMemberTableViewCell> VDVideoInfoMemberTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDVideoInfoMemberTableViewCell>();
    cell->setFrame({ 0, 0, 375, 70 });
    cell->label1 = std::make_shared<ui::Label>();
    cell->label1->setAccessibilityIdentifier("label1");
    cell->label1->setFont(ui::Font::system(13));
    cell->label1->setText("参与人数");
    cell->numberLabel = std::make_shared<ui::Label>();
    cell->numberLabel->setAccessibilityIdentifier("numberLabel");
    cell->numberLabel->setFont(ui::Font::system(15));
    cell->contentView()->addSubview(cell->label1);
    cell->contentView()->addSubview(cell->numberLabel);
    int index = 1;
    // The slots get the identifiers imageView1 to imageView4 and start hidden, so the row shows no
    // avatars until setImageArr runs.
    for (auto* slot : { &cell->imageView1, &cell->imageView2, &cell->imageView3, &cell->imageView4 }) {
        *slot = std::make_shared<ui::ImageView>();
        (*slot)->setAccessibilityIdentifier("imageView" + std::to_string(index++));
        (*slot)->setContentMode(ui::ContentMode::ScaleAspectFill);
        (*slot)->setHidden(true);
        cell->contentView()->addSubview(*slot);
    }
    cell->awakeFromNib();
    return cell;
}

void VDVideoInfoMemberTableViewCell::awakeFromNib()
{
    setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    label1->setTextColor(colorWithHexString("999999"));
    numberLabel->setTextColor(colorWithHexString("999999"));
    for (auto& slot : slots()) {
        slot->setClipsToBounds(true);
        // This is half of the 44-point slot side, so each avatar is drawn round.
        slot->layer()->cornerRadius = 22;
    }
}

std::array<std::shared_ptr<ui::ImageView>, VDVideoInfoMemberTableViewCell::avatarSlots>
VDVideoInfoMemberTableViewCell::slots() const
{
    return { imageView1, imageView2, imageView3, imageView4 };
}

void VDVideoInfoMemberTableViewCell::setImageArr(std::vector<fnd::Value> participants)
{
    m_imageArr = std::move(participants);
    const auto all = slots();
    // E.g. two participants: slots 0 and 1 load avatars while 2 and 3 are hidden; six participants
    // fill all four slots.
    const size_t shown = std::min(m_imageArr.size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        all[i]->setHidden(i >= shown);
        if (i < shown) {
            // The bundled default avatar image is handed to the loader along with the entry's
            // address.
            outside::ImageLoader::shared().setImage(all[i], fnd::describeMember(m_imageArr[i], "userHead"),
                ui::Image::named("activity默认头像"));
        }
    }
}

void VDVideoInfoMemberTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    label1->setFrame({ 17, 13, 90, 20 });
    numberLabel->setFrame({ 17, 35, 90, 22 });
    const auto all = slots();
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->setFrame({ width - 4 - (avatarSlots - static_cast<double>(i)) * 50, 13, 44, 44 });
}
