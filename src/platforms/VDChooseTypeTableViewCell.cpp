/*
 * Builds the contact-type choice cell in code. fromNib creates a title label and three triples of
 * mark, caption and tap area, points each tap area at a click handler that calls setType, then
 * runs awakeFromNib. awakeFromNib colours the labels, hides the e-mail mark and caption, and
 * selects "1". setType is the one place where the marks' images and m_type change. layoutSubviews
 * sets the triples in fixed 80-point columns to the right of the title.
 */
#include "platforms/VDChooseTypeTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

#include <array>

VDChooseTypeTableViewCell::VDChooseTypeTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "VDChooseTypeTableViewCell")
{
}

std::shared_ptr<VDChooseTypeTableViewCell> VDChooseTypeTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDChooseTypeTableViewCell>();
    // A starting size for the cell before any table sizes it; layoutSubviews works from whatever
    // bounds the content view ends up with.
    cell->setFrame({ 0, 0, 375, 44 });
    auto& content = cell->contentView();

    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setFont(ui::Font::system(15));
    cell->titleLabel->setAccessibilityIdentifier("titleLabel");
    content->addSubview(cell->titleLabel);

    // The captions are in code order: index i stands for type code i + 1 ("1" QQ, "2" WeChat, "3"
    // e-mail).
    const std::array<const char*, 3> captions { "QQ", "微信", "邮箱" };
    // These arrays hold pointers to the member fields, so one loop can create every triple and
    // store each view in its own field.
    std::array<std::shared_ptr<ui::ImageView>*, 3> marks { &cell->imageView1, &cell->imageView2, &cell->imageView3 };
    std::array<std::shared_ptr<ui::Label>*, 3> labels { &cell->label1, &cell->label2, &cell->label3 };
    std::array<std::shared_ptr<ui::Button>*, 3> buttons { &cell->button1, &cell->button2, &cell->m_button3 };
    for (size_t i = 0; i < 3; ++i) {
        *marks[i] = std::make_shared<ui::ImageView>();
        (*marks[i])->setContentMode(ui::ContentMode::ScaleAspectFit);
        (*marks[i])->setAccessibilityIdentifier("imageView" + std::to_string(i + 1));
        content->addSubview(*marks[i]);
        *labels[i] = std::make_shared<ui::Label>();
        (*labels[i])->setFont(ui::Font::system(15));
        (*labels[i])->setText(captions[i]);
        (*labels[i])->setAccessibilityIdentifier("label" + std::to_string(i + 1));
        content->addSubview(*labels[i]);
        *buttons[i] = std::make_shared<ui::Button>();
        (*buttons[i])->setAccessibilityIdentifier("button" + std::to_string(i + 1));
        content->addSubview(*buttons[i]);
    }
    // The e-mail choice cannot be made, so its tap area goes with its mark and caption.
    cell->m_button3->setHidden(true);

    // The cell itself is the target of its own buttons' taps.
    auto me = std::static_pointer_cast<VDChooseTypeTableViewCell>(cell);
    cell->button1->addTarget(me, &VDChooseTypeTableViewCell::button1Click, ui::ControlEvent::TouchUpInside);
    cell->button2->addTarget(me, &VDChooseTypeTableViewCell::button2Click, ui::ControlEvent::TouchUpInside);
    cell->m_button3->addTarget(me, &VDChooseTypeTableViewCell::button3Click, ui::ControlEvent::TouchUpInside);
    // awakeFromNib dereferences every label and mark, so it may only run once all of them exist.
    cell->awakeFromNib();
    return cell;
}

void VDChooseTypeTableViewCell::awakeFromNib()
{
    for (auto& label : { titleLabel, label1, label2, label3 })
        label->setTextColor(colorWithHexString("333333"));
    imageView3->setHidden(true);
    label3->setHidden(true);
    // The cell ends in state "1", with only the first mark showing "点击".
    m_type = "";
    setType("1");
}

void VDChooseTypeTableViewCell::setType(const std::string& type)
{
    // Any other code returns before touching an image or m_type, so the last valid choice stays
    // marked.
    if (type != "1" && type != "2" && type != "3")
        return;
    // Each mark shows "点击" only for its own code, so exactly one of the three looks chosen after a
    // valid call.
    imageView1->setImage(ui::Image::named(type == "1" ? "点击" : "未点击"));
    imageView2->setImage(ui::Image::named(type == "2" ? "点击" : "未点击"));
    imageView3->setImage(ui::Image::named(type == "3" ? "点击" : "未点击"));
    m_type = type;
}

void VDChooseTypeTableViewCell::button1Click(ui::Control&)
{
    setType("1");
}

void VDChooseTypeTableViewCell::button2Click(ui::Control&)
{
    setType("2");
}

void VDChooseTypeTableViewCell::button3Click(ui::Control&)
{
    setType("3");
}

void VDChooseTypeTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // These bounds are read after the base layout, so they give the content view's final size.
    const ui::Rect area = contentView()->bounds();
    const double height = area.height();
    titleLabel->setFrame({ 15, 0, 130, height });
    // The choices stand side by side at the right: mark, caption, and a tap area over both.
    const double choiceWidth = 80;
    std::array<std::shared_ptr<ui::ImageView>, 3> marks { imageView1, imageView2, imageView3 };
    std::array<std::shared_ptr<ui::Label>, 3> labels { label1, label2, label3 };
    std::array<std::shared_ptr<ui::Button>, 3> buttons { button1, button2, m_button3 };
    for (size_t i = 0; i < 3; ++i) {
        // The columns start at x 150, 230 and 310. In a 44-point row the 18-point mark sits at y
        // 13, its caption starts 24 points right of it and is 54 wide, and the tap area covers the
        // whole 80-point column.
        const double x = 150 + i * choiceWidth;
        marks[i]->setFrame({ x, (height - 18) / 2, 18, 18 });
        labels[i]->setFrame({ x + 24, 0, choiceWidth - 26, height });
        buttons[i]->setFrame({ x, 0, choiceWidth, height });
    }
}
