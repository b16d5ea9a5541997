// First launch of a fresh install: the guide pages under the launch splash, and the way in.

#include "account/VDUserModel.h"
#include "app/AppMain.h"
#include "app/ViewController.h"
#include "common/TOVCurveProgressView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

vt::AppHarness::Options firstLaunch()
{
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(nullptr); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.bundleVersion = "1.0.0";
    return options;
}

class LaunchGuideTest : public ::testing::Test {
protected:
    vt::AppHarness harness { firstLaunch() };
    vt::Driver& driver = harness.driver();

    std::shared_ptr<ui::ScrollView> guide() { return driver.findAs<ui::ScrollView>("#_scroll"); }
    std::shared_ptr<ui::PageControl> dots() { return driver.findAs<ui::PageControl>("#_page"); }
    std::shared_ptr<TOVCurveProgressView> ring() { return driver.findAs<TOVCurveProgressView>("#_progressView"); }
    std::shared_ptr<ui::View> splash() { return driver.find("#_animationImg"); }

    void skipSplash()
    {
        driver.tap("跳过");
        driver.advance(0.5);
    }
    void goToLastPage()
    {
        driver.swipe(vt::Direction::Left);
        driver.swipe(vt::Direction::Left);
        ASSERT_EQ(guide()->contentOffset().x, 2 * 375);
    }
};

TEST_F(LaunchGuideTest, GuidePagesShowUnderTheSplashAndNothingUnderItTakesATouch)
{
    EXPECT_EQ(driver.topClass(), "ViewController");
    ASSERT_TRUE(guide());
    ASSERT_TRUE(splash());
    EXPECT_TRUE(driver.sees("跳过"));
    EXPECT_FALSE(driver.canTap(*guide())) << "the launch picture takes every touch";

    driver.swipe(vt::Direction::Left);
    EXPECT_EQ(guide()->contentOffset().x, 0) << "a swipe on the splash does not move the guide";
    EXPECT_EQ(dots()->currentPage(), 0);
}

TEST_F(LaunchGuideTest, TheRingLosesAStepPerTickAndTheSplashGoesAfterItsFade)
{
    ASSERT_TRUE(ring());
    EXPECT_DOUBLE_EQ(ring()->progress(), 1.0);
    driver.advance(0.1);
    EXPECT_NEAR(ring()->progress(), 0.96, 1e-9);
    driver.advance(0.9);
    EXPECT_NEAR(ring()->progress(), 0.60, 1e-9);
    driver.advance(1.55);   // 2.55 s: the 25th tick has emptied the ring
    ASSERT_TRUE(ring());
    EXPECT_NEAR(ring()->progress(), 0.0, 1e-9);
    EXPECT_TRUE(driver.sees("跳过"));

    driver.advance(0.1);   // 2.65 s: the 26th tick has closed the splash
    EXPECT_FALSE(ring());
    EXPECT_FALSE(driver.sees("跳过"));
    ASSERT_TRUE(splash()) << "the picture fades out";

    driver.advance(0.4);   // 3.05 s: still fading
    EXPECT_TRUE(splash());
    driver.advance(0.1);   // 3.15 s
    EXPECT_FALSE(splash());
    EXPECT_TRUE(driver.canTap(*guide()));
}

TEST_F(LaunchGuideTest, SkipFadesTheSplashAwayInHalfASecond)
{
    driver.advance(0.3);
    driver.tap("跳过");
    EXPECT_FALSE(ring());
    EXPECT_FALSE(driver.sees("跳过"));
    driver.advance(0.45);
    EXPECT_TRUE(splash()) << "the picture fades to 0.1";
    driver.advance(0.1);
    EXPECT_FALSE(splash());
    driver.swipe(vt::Direction::Left);
    EXPECT_EQ(guide()->contentOffset().x, 375);
}

TEST_F(LaunchGuideTest, PageDotsChangeOnlyWhenASwipeComesToRest)
{
    skipSplash();
    driver.swipe(vt::Direction::Left, "", false);
    EXPECT_EQ(dots()->currentPage(), 0) << "the pages are still moving";
    driver.waitForScrolling();
    EXPECT_EQ(dots()->currentPage(), 1);

    // A finger that is still on the glass does not move the dots either.
    auto* window = driver.window();
    window->touchDown({ 300, 300 });
    window->touchMove({ 200, 300 });
    window->touchMove({ 100, 300 });
    EXPECT_EQ(dots()->currentPage(), 1);
    window->touchUp({ 100, 300 });
    driver.waitForScrolling();
    EXPECT_EQ(dots()->currentPage(), 2);
}

TEST_F(LaunchGuideTest, PullingPastTheLastPageEntersExactlyOnce)
{
    skipSplash();
    goToLastPage();
    auto* window = driver.window();
    window->touchDown({ 300, 300 });
    window->touchMove({ 250, 300 });
    window->touchMove({ 225, 300 });   // 75 pt past the end: not yet
    EXPECT_EQ(driver.topClass(), "ViewController");
    window->touchMove({ 210, 300 });   // 90 pt past the end
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    std::weak_ptr<ui::ViewController> root = window->rootViewController();

    window->touchMove({ 150, 300 });   // the user keeps pulling
    window->touchMove({ 100, 300 });
    window->touchUp({ 100, 300 });
    driver.advance(0.5);
    EXPECT_EQ(window->rootViewController(), root.lock()) << "the app was entered a second time";
}

struct EnterCase {
    std::optional<std::string> isLogin;
    const char* root;
    const char* top;
};

class LaunchEnterTest : public ::testing::TestWithParam<EnterCase> { };

TEST_P(LaunchEnterTest, EnterMakesTheChooserOrTheTabBarTheRoot)
{
    auto options = firstLaunch();
    options.launchNow = false;
    vt::AppHarness harness(options);
    if (GetParam().isLogin)
        fnd::UserDefaults::standard().setObject(*GetParam().isLogin, "isLogin");
    // A host who signed in on an earlier run: the flag decides.
    VDUserModel user;
    user.uid = "10086";
    user.archiveToUserDefaults();
    harness.launch();
    auto& driver = harness.driver();
    driver.tap("跳过");
    driver.advance(0.5);
    driver.swipe(vt::Direction::Left);
    driver.swipe(vt::Direction::Left);
    std::weak_ptr<ui::ViewController> first = driver.top();
    driver.tap("立即进入");
    driver.settle();

    auto root = driver.window()->rootViewController();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->className(), GetParam().root);
    EXPECT_EQ(driver.topClass(), GetParam().top);
    EXPECT_TRUE(first.expired()) << "the guide screen goes away with the old root";
    EXPECT_FALSE(driver.find("#animationImg")) << "no splash after the guide";
}

INSTANTIATE_TEST_SUITE_P(, LaunchEnterTest,
                         ::testing::Values(EnterCase { std::nullopt, "NavigationController", "VDChooseLoginOrRegisterViewController" },
                                           EnterCase { std::string("0"), "NavigationController", "VDChooseLoginOrRegisterViewController" },
                                           EnterCase { std::string("1"), "VDTabBarViewController", "VDMainViewController" }),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}
