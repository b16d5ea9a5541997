/*
 * Tests for the platform-info screen. The fixture pushes VDPlatformInfoViewController, with a
 * platform id and an application state, onto the current navigation stack and waits until it has
 * loaded. The tests check the single platform/getPlatformInfo request and the text from the
 * fixture's default reply. They also check the apply button's title, colour, frame and enabled
 * state for each state, and scrolling of long text. Finally they cover failed, refused and offline
 * loads and every answer to a direct application.
 */
#include "PlatformsFixture.h"

#include "common/ColorAddition.h"
#include "platforms/VDPlatformInfoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {

class PlatformDetailTest : public PlatformsTest {
protected:
    // Perfected is always "1". The settle, half-second advance and settle again let the push
    // animation and the info request both finish before the test inspects the screen.
    std::shared_ptr<VDPlatformInfoViewController> open(const std::string& id, const std::string& state)
    {
        auto detail = std::make_shared<VDPlatformInfoViewController>();
        detail->platformID = id;
        detail->state = state;
        detail->perfected = "1";
        driver.top()->navigationController()->pushViewController(detail, true);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        return detail;
    }
};

}

TEST_F(PlatformDetailTest, ShowsThePlatformAndItsStateButton)
{
    struct Case {
        const char* state;
        const char* title;
        bool accent;
        // A state the app does not know invites nothing it can do: shown, but not pressable.
        bool enabled;
    };
    // The states "7", "3" and "" look like "0", with the same title and accent colour, but their
    // button is disabled.
    const Case cases[] = {
        { "0", "立即申请", true, true }, { "-1", "审核未通过", false, true }, { "1", "审核中", false, true },
        { "2", "已开播", false, true }, { "7", "立即申请", true, false }, { "3", "立即申请", true, false },
        { "", "立即申请", true, false },
    };
    for (const auto& c : cases) {
        server().clearRequests();
        auto detail = open("1", c.state);
        EXPECT_EQ(detail->title(), "平台介绍");
        auto requests = server().requestsTo("platform/getPlatformInfo");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].params.at("platId"), "1");
        EXPECT_TRUE(driver.sees("桔灯直播"));
        EXPECT_TRUE(driver.sees("        手机直播平台，颜值、才艺、户外皆可播。"));
        EXPECT_TRUE(driver.sees("直播范围：颜值、才艺、户外"));
        EXPECT_TRUE(driver.sees("开播基本需求：年满18周岁，有稳定的网络和手机"));
        auto button = driver.findAs<ui::Button>("#applyButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), c.title) << c.state;
        EXPECT_EQ(button->backgroundColor(), c.accent ? colorWithHexString("f14b83") : ui::Color::lightGray()) << c.state;
        // The button is pinned to the bottom 44 points of a 375 × 667 screen.
        EXPECT_EQ(button->frame(), ui::Rect(0, 667 - 44, 375, 44));
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.state;
        // Only the light-grey states are tapped, to show that a tap leaves the screen on top and
        // pushes nothing.
        if (!c.accent) {
            driver.tap(button);
            driver.advance(0.5);
            EXPECT_EQ(driver.top(), detail) << "a tap in state " << c.state << " does nothing";
        }
        driver.back();
        driver.advance(0.5);
    }
}

TEST_F(PlatformDetailTest, ALongDescriptionScrollsAboveTheFixedButton)
{
    std::string longText;
    // Sixty repetitions make the text taller than the scroll view's frame.
    for (int i = 0; i < 60; ++i)
        longText += "这是一段很长的平台介绍文字。";
    fnd::Value reply = { { "errorcode", "00000:ok" },
                         { "result", { { "plataName", "长平台" }, { "introduce", longText }, { "range", "r" }, { "need", "n" } } } };
    server().setReplyJson("platform/getPlatformInfo", reply);
    open("9", "0");
    auto scroll = driver.findAs<ui::ScrollView>("#bgScroll");
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->contentSize().height, scroll->frame().height());
    // The button stays at y = 623 while the content scrolls above it.
    EXPECT_EQ(driver.findAs<ui::Button>("#applyButton")->frame().origin.y, 667 - 44);
}

TEST_F(PlatformDetailTest, ARefusedOrBrokenReplyLeavesAnEmptyScreen)
{
    // A refusal code, a result that is an array and an HTTP 500 all leave the screen with no
    // button and no HUD.
    const devserver::Reply replies[] = {
        { 200, "application/json", R"({"errorcode":"10001"})", 0 },
        { 200, "application/json", R"({"errorcode":"00000:ok","result":[1,2]})", 0 },
        { 500, "text/html", "down", 0 },
    };
    for (const auto& reply : replies) {
        server().setReply("platform/getPlatformInfo", reply);
        open("1", "0");
        EXPECT_FALSE(driver.find("#applyButton")) << reply.body;
        EXPECT_FALSE(driver.hud().shown);
        driver.back();
        driver.advance(0.5);
    }
}

TEST_F(PlatformDetailTest, OfflineShowsTheNoNetworkViewWhoseButtonLoadsOnceBack)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    open("1", "0");
    EXPECT_TRUE(driver.find("VDNoNetworkView"));
    EXPECT_TRUE(server().requestsTo("platform/getPlatformInfo").empty());
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // The no-network view's reload button loads the info once the network is back, and the view is
    // removed.
    driver.tap("重新加载");
    driver.settle();
    driver.advance(0.5);
    EXPECT_FALSE(driver.find("VDNoNetworkView"));
    EXPECT_EQ(driver.findAs<ui::Button>("#applyButton")->currentTitle(), "立即申请");
}

TEST_F(PlatformDetailTest, TheDirectApplicationAnswers)
{
    struct Case {
        devserver::Reply reply;
        std::string alert;
        std::string message;
        bool pops;
    };
    // A numeric result of 1 succeeds and pops the screen. A string result of "2" shows nothing,
    // and refusal code 10013 with result "0" shows the limit alert. The same code with "5", or a
    // server error, reports failure.
    const Case cases[] = {
        { { 200, "application/json", R"({"errorcode":"00000:ok","result":1})", 0 }, "", "success: 申请成功", true },
        { { 200, "application/json", R"({"errorcode":"00000:ok","result":"2"})", 0 }, "", "", false },
        { { 200, "application/json", R"({"errorcode":"10013","result":"0"})", 0 }, "提示！ / 您申请的平台个数已超出限制 / 知道了", "", false },
        { { 200, "application/json", R"({"errorcode":"10013","result":"5"})", 0 }, "", "failure: 申请失败", false },
        { { 500, "text/html", "down", 0 }, "", "failure: 申请失败", false },
    };
    for (const auto& c : cases) {
        server().setReply("platform/ApplyPlatform", c.reply);
        auto detail = open("1", "0");
        detail->applyPlatformRequest();
        driver.settle();
        EXPECT_EQ(takeAlert(), c.alert) << c.reply.body;
        if (!c.message.empty()) {
            EXPECT_EQ(hudMessage(), c.message) << c.reply.body;
        }
        // The pop only happens after a delay, so the clock is advanced 1.5 seconds before the top
        // screen is checked.
        driver.advance(1.5);
        EXPECT_EQ(driver.top() != detail, c.pops) << c.reply.body;
        if (!c.pops) {
            driver.back();
            driver.advance(0.5);
        }
        driver.advance(2);
    }
    // While offline, the application shows an alert and sends no request.
    vt::AppHarness::setNetwork("none");
    driver.settle();
    auto detail = open("1", "0");
    server().clearRequests();
    detail->applyPlatformRequest();
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请检查后重试！ / 知道了");
    EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty());
}
