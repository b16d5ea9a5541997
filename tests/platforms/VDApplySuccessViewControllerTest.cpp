/*
 * Tests the screen shown after an application is submitted: its title and buttons, the refused
 * swipe back, the ways back to the platform lists, sharing through five targets, and the draw
 * overlay and draw page that a successful share opens. SuccessTest builds on ApplicationFormTest;
 * each test starts with the photos completed and the form submitted, so the success screen is on
 * top. The share helper opens the share panel, taps a target by tag and answers the share service
 * with a code, which decides whether the draw appears.
 */
#include "ApplicationFormFixture.h"

#include "common/CustomShareView.h"
#include "platforms/VDDipViewController.h"
#include "platforms/VDMainViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/WebView.h"

namespace {

class SuccessTest : public ApplicationFormTest {
protected:
    void SetUp() override
    {
        ApplicationFormTest::SetUp();
        // The share client's record is reset so lastShare only ever holds shares from this test.
        outside::ShareClient::shared().reset();
        completePhotos();
        driver.tap("#submitButton");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        ASSERT_EQ(driver.topClass(), "VDApplySuccessViewController");
    }
    std::shared_ptr<VDApplySuccessViewController> success()
    {
        return std::dynamic_pointer_cast<VDApplySuccessViewController>(driver.top());
    }
    std::shared_ptr<VDMainViewController> home()
    {
        // The bottom of the success screen's own stack is the home list the ways back must reach.
        auto navigation = driver.top()->navigationController();
        return std::dynamic_pointer_cast<VDMainViewController>(navigation->viewControllers().front());
    }
    // Share through the panel's target `tag`; the service answers `code`.
    void share(int tag, int code)
    {
        driver.tap("#shareButton");
        driver.advance(0.5);
        // The target button is found by tag on the panel the success screen holds; the assertion
        // that follows requires the tap to have produced a share.
        driver.tap(success()->shareView()->targetButton(tag));
        driver.advance(0.3);
        ASSERT_TRUE(outside::ShareClient::shared().lastShare());
        outside::ShareClient::shared().completeShare(code);
        driver.settle();
    }
};

}

TEST_F(SuccessTest, TheScreenSaysTheApplicationIsInWithoutAWayBack)
{
    EXPECT_EQ(success()->title(), "平台申请");
    EXPECT_TRUE(driver.sees("完成"));
    EXPECT_TRUE(driver.sees("继续申请其他平台"));
    EXPECT_TRUE(driver.sees("分享给好友"));
    auto left = success()->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(left);
    // The left item is a custom empty view, so there is no back arrow to tap.
    EXPECT_TRUE(left->customView) << "an empty view in place of the back item";
}

TEST_F(SuccessTest, TheSwipeBackIsRefusedSoTheApplicationGoesOutOnce)
{
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
    ASSERT_TRUE(tabs);
    // Tab 3's badge is read before the swipe to prove the refused swipe changes nothing there.
    const auto badge = tabs->viewControllers()[3]->tabBarItem()->badgeValue();
    server().clearRequests();
    EXPECT_FALSE(driver.swipeBack());
    driver.advance(0.5);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDApplySuccessViewController") << "no way back to the form";
    EXPECT_FALSE(driver.sees("提交申请"));
    // No second ApplyPlatform request goes out after the swipe is refused.
    EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty());
    EXPECT_EQ(tabs->viewControllers()[3]->tabBarItem()->badgeValue(), badge);
    // The ways on still work.
    driver.tap("完成");
    driver.settle();
    driver.advance(1);
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
}

TEST_F(SuccessTest, DoneAndContinueGoBackToTheListsWhichReloadOnce)
{
    // The loop runs once with the 完成 title and once with the #continueButton identifier; each way
    // must cause exactly one getPlatform request and clear isNeedReload to "0".
    for (const char* way : { "完成", "#continueButton" }) {
        auto mainScreen = home();
        server().clearRequests();
        driver.tap(way);
        driver.settle();
        driver.advance(1);
        driver.settle();
        EXPECT_EQ(driver.topClass(), "VDMainViewController") << way;
        EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u) << way;
        EXPECT_EQ(mainScreen->isNeedReload, "0");
        // Apply again for the second way.
        openForm();
        completePhotos();
        driver.tap("#submitButton");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
    }
}

TEST_F(SuccessTest, EachShareTargetPostsItsTitleTextAndLink)
{
    struct Case {
        int tag;
        const char* service;
        std::string link;
    };
    const auto& settings = fnd::Settings::shared();
    // Tags 0 to 4 map to one service each. The two WeChat targets link to the app store address,
    // the two QQ targets to the web host, and sina carries its link only as the URL resource.
    const Case cases[] = {
        { 0, "wxsession", settings.app_store_url },
        { 1, "wxtimeline", settings.app_store_url },
        { 2, "qq", settings.web_host + "/" },
        { 3, "qzone", settings.web_host + "/" },
        { 4, "sina", "" },
    };
    for (const auto& c : cases) {
        // Cancelled every time, so the draw must never appear; posted->sheet false means the share
        // went straight to the service.
        share(c.tag, outside::ShareClient::ResponseCancel);
        const auto* posted = outside::ShareClient::shared().lastShare();
        ASSERT_TRUE(posted);
        EXPECT_FALSE(posted->sheet);
        EXPECT_EQ(posted->services, std::vector<std::string> { c.service });
        EXPECT_EQ(posted->text, "海量平台任你选，今天你Vardly?");
        EXPECT_EQ(posted->data.title, "我在VardlyAPP申请了桔灯直播——海量平台随心选，月薪过万成网红");
        if (!c.link.empty())
            EXPECT_EQ(posted->data.links.at(c.service), c.link);
        else
            EXPECT_EQ(posted->data.urlResource->url, settings.web_host + "/");
        EXPECT_FALSE(success()->hasDrawView()) << "a cancelled share opens nothing";
    }
}

TEST_F(SuccessTest, ASuccessfulShareOpensTheDrawOverTheBarsAndItsCloseButtonRemovesIt)
{
    share(2, outside::ShareClient::ResponseSuccess);
    ASSERT_TRUE(success()->hasDrawView());
    auto overlay = success()->drawView();
    // The overlay sits on the window itself, above the navigation and tab bars, and fades in to
    // full opacity within half a second.
    EXPECT_EQ(overlay->superview(), AppDelegate::shared()->window.get());
    driver.advance(0.5);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    EXPECT_TRUE(driver.sees("点击抽奖"));
    driver.tap("#exitButton");
    // The close button takes the overlay off the window and leaves the success screen on top.
    EXPECT_FALSE(success()->hasDrawView());
    EXPECT_FALSE(overlay->superview());
    EXPECT_EQ(driver.topClass(), "VDApplySuccessViewController");
}

TEST_F(SuccessTest, TheDrawPageOpensAndTheWayBackLeadsToTheLists)
{
    share(0, outside::ShareClient::ResponseSuccess);
    driver.advance(0.5);
    driver.tap("点击抽奖");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    auto page = std::dynamic_pointer_cast<VDDipViewController>(driver.top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "活动");
    ASSERT_TRUE(page->webView);
    // The draw page loads the activity path for the signed-in uid 10086 under the web host.
    EXPECT_EQ(page->webView->currentURL(), fnd::Settings::shared().web_host + "/activity/10086");
    driver.back();
    driver.advance(0.1);
    driver.advance(0.5);
    driver.settle();
    driver.advance(0.5);
    // Backing out of the draw page lands on the platform lists, not the success screen.
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
}

TEST_F(SuccessTest, AnUnexpectedStackFallsBackToItsRoot)
{
    auto navigation = driver.top()->navigationController();
    auto stack = navigation->viewControllers();
    // The detail screen is gone from under the form.
    navigation->setViewControllers({ stack[0], stack[2], stack[3] }, false);
    driver.tap("完成");
    driver.advance(1);
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
}
