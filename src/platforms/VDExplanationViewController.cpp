/*
 * Shows a centred heading and, under it, the video requirements as one multi-line label whose
 * height is measured from the text.
 */
#include "platforms/VDExplanationViewController.h"

#include "common/ColorAddition.h"
#include "common/StringAddition.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace {

// Each numbered rule is on its own line; the label has no line limit, so every line shows.
constexpr const char* videoRequirements = "具体要求如下：\n"
                                          "1、视频内容可以为才艺展示或自我介绍等，具体内容不限；\n"
                                          "2、上传视频时常最多不能超过四分钟，2~3分钟为最佳；\n"
                                          "3、视频中的内容必须与申请本人有关；\n"
                                          "4、视频内容中不得涉及低俗、暴力、黄色等不良内容；\n"
                                          "5、请保证所上传视频的清晰度和画面效果，否则将拒绝审核。";

}

void VDExplanationViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("视频说明");
    // Both views use 18-point margins on each side, so they are width - 36 wide.
    const double width = ui::Screen::main().bounds().width();

    auto heading = std::make_shared<ui::Label>(ui::Rect(18, 80, width - 36, 25));
    heading->setText("上传视频说明需要注意以下事项");
    heading->setFont(ui::Font::system(16));
    heading->setTextAlignment(ui::TextAlignment::Center);
    heading->setTextColor(colorWithHexString("333333"));
    view()->addSubview(heading);

    // The text is measured with the label's own font size (15) and width, so the label fits it; 10
    // points are added as slack.
    const double height = stringSizeHeightWithFontSize(videoRequirements, 15, width - 36);
    auto label = std::make_shared<ui::Label>(ui::Rect(18, 110, width - 36, height + 10));
    label->setText(videoRequirements);
    label->setTextColor(colorWithHexString("333333"));
    label->setFont(ui::Font::system(15));
    label->setNumberOfLines(0);
    label->setAccessibilityIdentifier("requirementsLabel");
    view()->addSubview(label);
}
