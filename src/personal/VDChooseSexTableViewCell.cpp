/*
 * Builds the sex row in code and keeps the chosen code in m_type, swapping the two mark pictures
 * to match. fromNib creates the views and connects both buttons to the cell's own handlers before
 * awakeFromNib sets the starting pictures. From then on setType, called by the owner or by a tap,
 * drives both pictures.
 */
#include "personal/VDChooseSexTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

VDChooseSexTableViewCell::VDChooseSexTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDChooseSexTableViewCell> VDChooseSexTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDChooseSexTableViewCell>();
    cell->setFrame({ 0, 0, 375, 44 });
    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setText("性别");
    cell->titleLabel->setFont(ui::Font::system(16));
    auto& content = *cell->contentView();
    content.addSubview(cell->titleLabel);
    // Each choice: a button holding its mark and its caption, so a tap on either reaches it.
    auto choice = [&](std::shared_ptr<ui::Button>& button, std::shared_ptr<ui::ImageView>& image,
                      std::shared_ptr<ui::Label>& label, const char* caption, const char* id) {
        button = std::make_shared<ui::Button>();
        button->setAccessibilityIdentifier(id);
        image = std::make_shared<ui::ImageView>();
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        label = std::make_shared<ui::Label>();
        label->setText(caption);
        label->setFont(ui::Font::system(15));
        button->addSubview(image);
        button->addSubview(label);
        content.addSubview(button);
    };
    choice(cell->leftButton, cell->leftImageView, cell->leftLabel, "女", "leftButton");
    choice(cell->rightButton, cell->rightImageView, cell->rightLabel, "男", "rightButton");
    cell->leftButton->addTarget(cell, &VDChooseSexTableViewCell::leftButtonClick, ui::ControlEvent::TouchUpInside);
    cell->rightButton->addTarget(cell, &VDChooseSexTableViewCell::rightButtonClick, ui::ControlEvent::TouchUpInside);
    // The starting pictures mark the left choice, the same as setType shows for an empty code.
    cell->awakeFromNib();
    return cell;
}

void VDChooseSexTableViewCell::awakeFromNib()
{
    titleLabel->setTextColor(colorWithHexString("333333"));
    leftImageView->setImage(ui::Image::named("点击"));
    rightImageView->setImage(ui::Image::named("未点击"));
}

void VDChooseSexTableViewCell::setType(const std::string& type)
{
    m_type = type;
    // Only "0" marks the right picture; "1", "" or any other code marks the left, so exactly one
    // choice is always marked.
    const bool man = isMan(type);
    leftImageView->setImage(ui::Image::named(man ? "未点击" : "点击"));
    rightImageView->setImage(ui::Image::named(man ? "点击" : "未点击"));
}

void VDChooseSexTableViewCell::leftButtonClick(ui::Control&)
{
    // A tap stores a fixed code, replacing any other value the owner set even when the pictures
    // already showed this choice.
    setType("1");
}

void VDChooseSexTableViewCell::rightButtonClick(ui::Control&)
{
    setType("0");
}

void VDChooseSexTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const double height = contentView()->bounds().height();
    titleLabel->setFrame({ 15, 0, 80, height });
    const double buttonWidth = 70;
    // Title at 15–95, left button at 100–170, right button at 180–250, each as tall as the content
    // view.
    leftButton->setFrame({ 100, 0, buttonWidth, height });
    rightButton->setFrame({ 100 + buttonWidth + 10, 0, buttonWidth, height });
    for (const auto& [image, label] : { std::pair { leftImageView, leftLabel }, std::pair { rightImageView, rightLabel } }) {
        // An 18-point mark centred down the button's left edge (y 13 in a 44-point row); the
        // caption starts 6 points after it.
        image->setFrame({ 0, (height - 18) / 2, 18, 18 });
        label->setFrame({ 24, 0, buttonWidth - 24, height });
    }
}
