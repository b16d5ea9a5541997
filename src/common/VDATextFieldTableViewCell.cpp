#include "common/VDATextFieldTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

VDATextFieldTableViewCell::VDATextFieldTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

std::shared_ptr<VDATextFieldTableViewCell> VDATextFieldTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDATextFieldTableViewCell>();
    cell->setFrame({ 0, 0, 375, 50 });
    auto& content = cell->contentView();

    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setFont(ui::Font::system(15));
    cell->titleLabel->setAccessibilityIdentifier("titleLabel");
    content->addSubview(cell->titleLabel);

    cell->logoImageView = std::make_shared<ui::ImageView>();
    cell->logoImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    cell->logoImageView->setAccessibilityIdentifier("logoImageView");
    content->addSubview(cell->logoImageView);

    cell->textField = std::make_shared<ui::TextField>();
    cell->textField->font = ui::Font::system(15);
    cell->textField->setAccessibilityIdentifier("textField");
    content->addSubview(cell->textField);

    cell->unitLabel = std::make_shared<ui::Label>();
    cell->unitLabel->setFont(ui::Font::system(14));
    cell->unitLabel->setTextAlignment(ui::TextAlignment::Right);
    cell->unitLabel->setAccessibilityIdentifier("unitLabel");
    content->addSubview(cell->unitLabel);

    cell->awakeFromNib();
    return cell;
}

void VDATextFieldTableViewCell::awakeFromNib()
{
    titleLabel->setTextColor(colorWithHexString("333333"));
    unitLabel->setTextColor(colorWithHexString("999999"));
    textField->borderStyle = ui::TextBorderStyle::None;
    logoImageView->setHidden(true);
}

void VDATextFieldTableViewCell::setConnectType(const std::string& type)
{
    connectType = type;
    struct Contact {
        const char* logo;
        const char* placeholder;
        const char* title;
    };
    // The blanks in the titles leave room for the logo at the left of the title.
    const Contact contact = type == "3" ? Contact { "联系邮箱", "请输入您的邮箱号码", "      邮箱" }
        : type == "2"                   ? Contact { "联系微信", "请输入您的微信号码", "      微信" }
                                        : Contact { "联系QQ", "请输入您的QQ号码", "       QQ " };
    logoImageView->setImage(ui::Image::named(contact.logo));
    textField->setPlaceholder(contact.placeholder);
    titleLabel->setText(contact.title);
    // The logo's place follows the title's blanks.
    setNeedsLayout();
}

void VDATextFieldTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double height = area.height();
    if (titleLabel)
        titleLabel->setFrame({ 15, 0, 95, height });
    if (logoImageView) {
        // The logo stands in the room the title's leading blanks leave, a little apart from the
        // word, whatever the blanks measure in the title's font.
        constexpr double side = 18, gap = 3;
        const std::string title = titleLabel ? titleLabel->text() : "";
        const std::string blanks = title.substr(0, title.find_first_not_of(' '));
        const double room = titleLabel && !blanks.empty() ? ui::TextMetrics::singleLineWidth(blanks, titleLabel->font()) : 0;
        const double x = std::clamp(15 + room - gap - side, 0.0, 15.0);
        logoImageView->setFrame({ x, (height - side) / 2, side, side });
    }
    if (textField)
        textField->setFrame({ 115, 0, area.width() - 115 - 60, height });
    if (unitLabel)
        unitLabel->setFrame({ area.width() - 55, 0, 40, height });
}
