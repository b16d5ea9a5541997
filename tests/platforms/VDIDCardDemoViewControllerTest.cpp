/*
 * Tests for two static sample screens: the ID-card photo sample and the video explanation. They
 * check each screen's title, the wording of its requirement text and the layout arithmetic. On the
 * ID-card screen, that arithmetic stacks the requirements, the note and the scrollable content
 * height from a measured text height.
 */
#include "SignedInFixture.h"

#include "common/StringAddition.h"
#include "platforms/VDExplanationViewController.h"
#include "platforms/VDIDCardDemoViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

class SampleScreensTest : public SignedInTest { };

}

TEST_F(SampleScreensTest, TheIDCardSampleListsTheRequirementsAndScrolls)
{
    open(std::make_shared<VDIDCardDemoViewController>());
    EXPECT_EQ(driver.top()->title(), "示例");
    const double width = ui::Screen::main().bounds().width();

    auto requirements = driver.findAs<ui::Label>("#requirementsLabel");
    ASSERT_TRUE(requirements);
    EXPECT_EQ(requirements->text().rfind("具体要求如下：\n1、请手持身份证置于胸前约25厘米处", 0), 0u);
    EXPECT_NE(requirements->text().find("\n6、申请人所填写的真实姓名、身份证号码必须与提交的证件信息一致。"), std::string::npos);
    // The label's text is measured at font size 15 in the screen width minus two margins of 18.
    // The frame below must use the same figure.
    const double h1 = stringSizeHeightWithFontSize(requirements->text(), 15, width - 36);
    // The requirements label starts at x 18 and at y equal to the screen width. Its height is the
    // measured text height plus 5.
    EXPECT_EQ(requirements->frame(), ui::Rect(18, width, width - 36, h1 + 5));

    auto scroll = driver.findAs<ui::ScrollView>("#demoScroll");
    ASSERT_TRUE(scroll);
    // Scrolls to the very bottom, so the note below the fold is laid out and can be found.
    driver.scroll(scroll, { 0, scroll->contentSize().height - scroll->frame().height() });

    // "注意" lies over the start of the note's first line, which the note leaves blank.
    auto note = driver.findAs<ui::Label>("#noteLabel");
    auto attention = driver.findAs<ui::Label>("注意");
    ASSERT_TRUE(note && attention);
    // The note sits 10 below the requirements label's bottom. With a width of 375 that is 375 + 10
    // + h1 + 5.
    EXPECT_EQ(note->frame().origin.y, width + 10 + h1 + 5);
    EXPECT_EQ(attention->frame().origin, note->frame().origin);
    EXPECT_EQ(note->text().rfind("         ：选取照片后", 0), 0u);

    // The scroll content ends 18 below the note's bottom edge.
    EXPECT_EQ(scroll->contentSize().height, note->frame().maxY() + 18);
    EXPECT_GT(scroll->contentSize().height, scroll->frame().height()) << "the text runs below the fold";
}

TEST_F(SampleScreensTest, TheVideoExplanationShowsItsSixLines)
{
    open(std::make_shared<VDExplanationViewController>());
    EXPECT_EQ(driver.top()->title(), "视频说明");
    EXPECT_TRUE(driver.sees("上传视频说明需要注意以下事项"));
    auto label = driver.findAs<ui::Label>("#requirementsLabel");
    ASSERT_TRUE(label);
    // Six lines joined by newlines contain five newline characters.
    EXPECT_EQ(std::count(label->text().begin(), label->text().end(), '\n'), 5);
    EXPECT_EQ(label->frame().origin, ui::Point(18, 110));
}
