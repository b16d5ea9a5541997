/*
 * Fills a scroll view below the 64-point bar with a square sample photo, the photo requirements
 * and a note. A bold "注意" label lies over the start of the note. Each paragraph's height is
 * measured from its text, and the next view's y and the content height are summed from those
 * heights.
 */
#include "platforms/VDIDCardDemoViewController.h"

#include "common/ColorAddition.h"
#include "common/StringAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* photoRequirements = "具体要求如下：\n"
                                          "1、请手持身份证置于胸前约25厘米处，并确保身份证没有遮挡面部；\n"
                                          "2、在拍摄证件时，确保图片清晰（证件字体、人物照片、头像清晰）；\n"
                                          "3、请拍摄证件的原件，照片必须为彩色图片，不支持扫描件；\n"
                                          "4、确保身份证边角显示完整；\n"
                                          "5、身份证需要在有效期内；\n"
                                          "6、申请人所填写的真实姓名、身份证号码必须与提交的证件信息一致。";
// The spaces leave room for the "注意" label, which lies over the start of the line.
constexpr const char* note = "         ：选取照片后请查看并确认照片是否能够清晰识别出身份证信息，并且无镜像。";

// Makes a multi-line, 15-point grey label in the given frame. Callers measure the text at the same
// font size and width so the frame fits it.
std::shared_ptr<ui::Label> paragraph(const std::string& text, const ui::Rect& frame)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setTextColor(colorWithHexString("333333"));
    label->setFont(ui::Font::system(15));
    label->setNumberOfLines(0);
    return label;
}

}

void VDIDCardDemoViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("示例");
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();

    // The scroll view starts at y 64 and is 64 shorter than the screen, so it fills the area below
    // the bar.
    auto scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 64, width, screen.height() - 64));
    scroll->setAccessibilityIdentifier("demoScroll");
    view()->addSubview(scroll);

    auto sample = std::make_shared<ui::ImageView>(ui::Image::named("takeIDCard"));
    // The image is square, width - 36 on each side from (18, 18), so it ends at y = width - 18.
    sample->setFrame({ 18, 18, width - 36, width - 36 });
    sample->setBackgroundColor(ui::Color::lightGray());
    sample->setAccessibilityIdentifier("sampleImageView");
    scroll->addSubview(sample);

    const double h1 = stringSizeHeightWithFontSize(photoRequirements, 15, width - 36);
    // The requirements start at y = width, 18 points under the image.
    auto requirementsLabel = paragraph(photoRequirements, { 18, width, width - 36, h1 + 5 });
    requirementsLabel->setAccessibilityIdentifier("requirementsLabel");
    scroll->addSubview(requirementsLabel);

    // The note starts 10 points below the requirements' bottom (width + h1 + 5). With width 375
    // and h1 200, the requirements span 375 to 580 and the note starts at 590.
    const double y = width + 10 + h1 + 5;
    const double h2 = stringSizeHeightWithFontSize(note, 15, width - 36);
    auto noteLabel = paragraph(note, { 18, y, width - 36, h2 + 5 });
    noteLabel->setAccessibilityIdentifier("noteLabel");
    scroll->addSubview(noteLabel);

    // The label shares the note's origin, so it covers the note's leading spaces.
    auto attention = std::make_shared<ui::Label>(ui::Rect(18, y, 100, 20));
    attention->setText("注意");
    attention->setTextColor(colorWithHexString("f14b83"));
    attention->setFont(ui::Font::boldSystem(16));
    scroll->addSubview(attention);

    // The note ends at y + h2 + 5; the extra 18 leaves a bottom margin under it.
    scroll->setContentSize({ width, y + 18 + h2 + 5 });
}
