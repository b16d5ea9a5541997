/*
 * Builds a photo row in code. fromNib creates a title label, two photo buttons showing the upload
 * prompt image and a "示例" demo button. awakeFromNib styles them and hides the second photo button
 * and the demo button. layoutSubviews places everything from the content view's height and width.
 * The second photo button stays hidden until anotherUploadButt() is first called, which is how the
 * life-photo row shows two.
 */
#include "platforms/VDUploadFileTableViewCell.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"

VDUploadFileTableViewCell::VDUploadFileTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "VDUploadFileTableViewCell")
{
}

std::shared_ptr<VDUploadFileTableViewCell> VDUploadFileTableViewCell::fromNib()
{
    auto cell = std::make_shared<VDUploadFileTableViewCell>();
    cell->setFrame({ 0, 0, 375, 68 });
    auto& content = cell->contentView();

    cell->titleLabel = std::make_shared<ui::Label>();
    cell->titleLabel->setFont(ui::Font::system(15));
    cell->titleLabel->setAccessibilityIdentifier("titleLabel");
    content->addSubview(cell->titleLabel);

    // Both photo buttons are made the same way and added straight to the content view with the
    // prompt image.
    auto photoButton = [&](const char* id) {
        auto button = std::make_shared<ui::Button>();
        button->setAccessibilityIdentifier(id);
        button->setImage(ui::Image::named("点击上传"));
        content->addSubview(button);
        return button;
    };
    cell->m_anotherUploadButt = photoButton("anotherUploadButt");
    cell->uploadButton = photoButton("uploadButton");

    cell->demoButton = std::make_shared<ui::Button>();
    cell->demoButton->setAccessibilityIdentifier("demoButton");
    cell->demoButton->setTitle("示例");
    cell->demoButton->titleLabel()->setFont(ui::Font::system(13));
    content->addSubview(cell->demoButton);

    auto me = std::static_pointer_cast<VDUploadFileTableViewCell>(cell);
    // Only uploadButton gets a target here; the second photo button gets none in this file.
    cell->uploadButton->addTarget(me, &VDUploadFileTableViewCell::upLoadButtonClick, ui::ControlEvent::TouchUpInside);
    cell->awakeFromNib();
    return cell;
}

void VDUploadFileTableViewCell::awakeFromNib()
{
    // Aspect fill with clipping makes a photo cover the square button and cut off at its rounded
    // corners instead of spilling over.
    for (auto& button : { uploadButton, m_anotherUploadButt }) {
        button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
        button->setClipsToBounds(true);
        button->layer()->cornerRadius = 5;
    }
    titleLabel->setTextColor(colorWithHexString("333333"));
    // Hidden until anotherUploadButt() is asked for, so one-photo rows show a single button.
    m_anotherUploadButt->setHidden(true);
    demoButton->setTitleColor(colorWithHexString("f14b83"), ui::ControlState::Normal);
    demoButton->setClipsToBounds(true);
    demoButton->layer()->borderWidth = 1;
    demoButton->layer()->borderColor = colorWithHexString("f14b83");
    demoButton->layer()->cornerRadius = 5;
    demoButton->setHidden(true);
}

const std::shared_ptr<ui::Button>& VDUploadFileTableViewCell::anotherUploadButt()
{
    // Each call unhides the button, so merely reading it, as the submit rule does for the
    // life-photo row, shows it.
    m_anotherUploadButt->setHidden(false);
    return m_anotherUploadButt;
}

void VDUploadFileTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const ui::Rect area = contentView()->bounds();
    const double height = area.height();
    // The photo buttons are squares 12 points shorter than the row: a 68-high row gives 56 × 56 at
    // y 6.
    const double side = height - 12;
    titleLabel->setFrame({ 15, 0, 150, height });
    // Centred vertically: a 68-high row gives y (68 − 26) / 2 = 21.
    demoButton->setFrame({ 165, (height - 26) / 2, 46, 26 });
    uploadButton->setFrame({ area.width() - 15 - side, 6, side, side });
    // Width 375 puts uploadButton at x 375 − 15 − 56 = 304 and the second button at 375 − 15 − 112
    // − 10 = 238, 10 points to its left.
    m_anotherUploadButt->setFrame({ area.width() - 15 - 2 * side - 10, 6, side, side });
}
