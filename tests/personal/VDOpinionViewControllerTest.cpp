// Feedback and the about screen.

#include "PersonalFixture.h"

#include "personal/VDAboutViewController.h"
#include "personal/VDOpinionViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace {

class OpinionTest : public PersonalTest {
protected:
    // Each test starts with the feedback screen already pushed on the personal tab. The ASSERT in
    // SetUp stops the test if that push did not happen.
    void SetUp() override
    {
        PersonalTest::SetUp();
        pushOnPersonalTab(std::make_shared<VDOpinionViewController>());
        ASSERT_EQ(driver.topClass(), "VDOpinionViewController");
    }
    std::shared_ptr<ui::TextView> text() { return driver.findAs<ui::TextView>("#textView"); }
    std::shared_ptr<ui::TextField> contact() { return driver.findAs<ui::TextField>("#textField"); }
    // This assumes the counter label exists and reads text of the form "count/120".
    std::string counter() { return driver.findAs<ui::Label>("#numberLabel")->text(); }
    void submit()
    {
        driver.tap("#submiteButton");
        driver.settle();
    }
};

// This joins piece times times. Zero or a negative count gives an empty string.
std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

}

TEST_F(OpinionTest, ThePlaceholderComesAndGoes)
{
    EXPECT_EQ(driver.top()->title(), "意见反馈");
    // The placeholder is the view's actual text until editing starts, not a separate hint, so
    // text() equals it.
    EXPECT_EQ(text()->text(), VDOpinionViewController::placeholder);
    driver.tap("#textView");
    EXPECT_EQ(text()->text(), "") << "editing starts on an empty text";
    driver.tap("#textField");
    EXPECT_EQ(text()->text(), VDOpinionViewController::placeholder) << "left empty, the placeholder is back";
    driver.type("#textView", "好用");
    driver.tap("#textField");
    EXPECT_EQ(text()->text(), "好用");
    // The counter counts characters, not bytes: "好用" is 6 bytes in UTF-8 but counts as 2.
    EXPECT_EQ(counter(), "2/120");
}

// The refusals come in a fixed order: empty feedback, then empty contact, then no network. The
// last one shows one alert with a single button and sends no request.
TEST_F(OpinionTest, RefusalsBeforeSending)
{
    submit();
    EXPECT_EQ(takeAlert(), "提示！ / 请输入反馈内容");
    driver.type("#textView", "希望增加夜间模式");
    submit();
    EXPECT_EQ(takeAlert(), "提示！ / 请输入您的联系方式");
    driver.type("#textField", "qq 12345");
    vt::AppHarness::setNetwork("none");
    driver.settle();
    submit();
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title + " / " + alerts[0].message, "提示！ / 暂无可用网络，请检查网络后重试");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "好的" });
    // The offline alert is dismissed so that it is not left open over the screen once the test
    // ends.
    ui::AlertView::dismissAll();
    EXPECT_TRUE(server().requestsTo("platform/feedBack").empty());
}

TEST_F(OpinionTest, LongTextIsCutAtACharacterBoundary)
{
    struct Case {
        std::string paste;
        std::string kept;
        std::string counter;
    };
    // This is one character that takes two UTF-16 units. The 120 limit counts those units, so in
    // the third case 119 + 2 would be 121, and the whole pair is dropped together with the "b".
    const std::string emoji = "\xF0\x9F\x98\x80";   // two UTF-16 units
    const Case cases[] = {
        { repeated("字", 150), repeated("字", 120), "120/120" },
        { repeated("a", 120), repeated("a", 120), "120/120" },
        // The 120th unit is the first half of a pair: the whole pair goes.
        { repeated("a", 119) + emoji + "b", repeated("a", 119), "119/120" },
        { repeated("a", 118) + emoji + "b", repeated("a", 118) + emoji, "120/120" },
    };
    for (const auto& c : cases) {
        auto view = text();
        view->becomeFirstResponder();
        // The text is cleared before each paste. Becoming first responder first makes the paste
        // count as a user edit, so the limit applies.
        view->setText("");
        view->userPasteText(c.paste);
        EXPECT_EQ(view->text(), c.kept) << c.paste.size();
        EXPECT_EQ(counter(), c.counter) << c.paste.size();
        // Editing ends only when something was cut. A paste that fits leaves the view as first
        // responder.
        EXPECT_EQ(view->isFirstResponder(), c.paste == c.kept) << "editing ends at a cut";
    }
}

// The "&" and "=" arrive unchanged and the request carries exactly three parameters. This shows
// each value is encoded on its own rather than joined into a raw query.
TEST_F(OpinionTest, SendsTheTextAndContactValueByValue)
{
    driver.type("#textView", "好用 & 方便=1");
    driver.type("#textField", "微信 a&b");
    submit();
    auto requests = server().requestsTo("platform/feedBack");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].params.at("uId"), "10086");
    EXPECT_EQ(requests[0].params.at("information"), "好用 & 方便=1");
    EXPECT_EQ(requests[0].params.at("contact"), "微信 a&b");
    EXPECT_EQ(requests[0].params.size(), 3u);
    EXPECT_EQ(hudMessage(), "success: 提交成功");
    driver.advance(0.6);
    // About 0.6 s after the success message, the screen has returned to the tab.
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
}

TEST_F(OpinionTest, AFailedSubmitKeepsTheForm)
{
    driver.type("#textView", "建议");
    driver.type("#textField", "13800138000");
    server().setReplyJson("platform/feedBack", { { "errorcode", "00000:failed" }, { "result", {} } });
    submit();
    EXPECT_EQ(hudMessage(), "failure: 提交失败");
    server().setReply("platform/feedBack", { 500, "text/plain", "down" });
    // Waiting 5 s lets the earlier failure message clear, so the second hudMessage reading belongs
    // to the second submit.
    driver.advance(5);
    submit();
    EXPECT_EQ(hudMessage(), "failure: 提交失败");
    EXPECT_EQ(driver.topClass(), "VDOpinionViewController");
    EXPECT_EQ(text()->text(), "建议");
    EXPECT_EQ(contact()->text(), "13800138000");
    // Both attempts were sent and both left the form as typed, so a failure never clears what the
    // user entered.
    EXPECT_EQ(server().requestsTo("platform/feedBack").size(), 2u);
}

TEST_F(PersonalTest, AboutShowsTheVersionAndItsPages)
{
    pushOnPersonalTab(std::make_shared<VDAboutViewController>());
    EXPECT_EQ(driver.top()->title(), "关于");
    EXPECT_TRUE(driver.sees("版本：V2.3.0"));
    tapThrough("《用户协议》");
    EXPECT_EQ(driver.topClass(), "VDUserAgreementViewController");
    goBack();
    tapThrough("《版权声明》");
    EXPECT_EQ(driver.topClass(), "VDCopyrightViewController");
}
