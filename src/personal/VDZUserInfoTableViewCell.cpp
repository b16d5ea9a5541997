#include "personal/VDZUserInfoTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"

VDZUserInfoTableViewCell::VDZUserInfoTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDZUserInfoTableViewCell> VDZUserInfoTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDZUserInfoTableViewCell>();
    cell->setFrame({ 0, 0, 375, 80 });
    cell->headImageBtn = std::make_shared<ui::Button>();
    cell->userNameLabel = std::make_shared<ui::Label>();
    cell->userNameLabel->setFont(ui::Font::system(16));
    cell->phoneNumLabel = std::make_shared<ui::Label>();
    cell->phoneNumLabel->setFont(ui::Font::system(13));
    cell->phoneImageView = std::make_shared<ui::ImageView>(ui::Image::named("电话"));
    for (const std::shared_ptr<ui::View>& part : std::initializer_list<std::shared_ptr<ui::View>> {
             cell->headImageBtn, cell->userNameLabel, cell->phoneNumLabel, cell->phoneImageView })
        cell->contentView()->addSubview(part);
    cell->awakeFromNib();
    return cell;
}

void VDZUserInfoTableViewCell::awakeFromNib()
{
    headImageBtn->setClipsToBounds(true);
    headImageBtn->layer()->cornerRadius = 15;
    userNameLabel->setTextColor(colorWithHexString("333333"));
    phoneNumLabel->setTextColor(colorWithHexString("333333"));
}

void VDZUserInfoTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double height = contentView()->bounds().height();
    headImageBtn->setFrame({ 15, (height - 50) / 2, 50, 50 });
    userNameLabel->setFrame({ 80, height / 2 - 24, 200, 22 });
    phoneImageView->setFrame({ 80, height / 2 + 6, 13, 13 });
    phoneNumLabel->setFrame({ 97, height / 2 + 2, 200, 20 });
}
