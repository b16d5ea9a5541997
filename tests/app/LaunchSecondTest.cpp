// Launching again a version that has already been through the guide.

#include "account/VDUserModel.h"
#include "app/AppMain.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The record of a host who signed in on an earlier run.
void signedInBefore()
{
    VDUserModel user;
    user.uid = "10086";
    user.archiveToUserDefaults();
}

vt::AppHarness::Options app()
{
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(nullptr); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.bundleVersion = "1.0.0";
    options.launchNow = false;
    return options;
}

struct SecondLaunchCase {
    const char* isLogin;
    const char* root;
    const char* top;
};

class LaunchSecondTest : public ::testing::TestWithParam<SecondLaunchCase> { };

TEST_P(LaunchSecondTest, TheRootComesAtOnceAsTheSignInFlagSays)
{
    vt::AppHarness harness(app());
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject("1.0.0", "isNewDownlod");
    defaults.setObject(GetParam().isLogin, "isLogin");
    signedInBefore();
    harness.launch();
    auto& driver = harness.driver();

    auto root = driver.window()->rootViewController();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->className(), GetParam().root);
    EXPECT_EQ(driver.topClass(), GetParam().top);
    EXPECT_FALSE(driver.find("#_scroll")) << "no guide pages";
}

INSTANTIATE_TEST_SUITE_P(, LaunchSecondTest,
                         ::testing::Values(SecondLaunchCase { "1", "VDTabBarViewController", "VDMainViewController" },
                                           SecondLaunchCase { "0", "NavigationController", "VDChooseLoginOrRegisterViewController" }),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(LaunchAgainTest, AfterTheGuideTheNextLaunchGoesStraightToTheChooserWithItsSplash)
{
    vt::AppHarness harness(app());
    harness.launch();
    auto& driver = harness.driver();
    driver.tap("跳过");
    driver.advance(0.5);
    driver.swipe(vt::Direction::Left);
    driver.swipe(vt::Direction::Left);
    driver.tap("立即进入");
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");

    harness.relaunch();
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_FALSE(driver.find("#_scroll")) << "the guide shows once per version";
    auto splash = driver.find("#animationImg");
    ASSERT_TRUE(splash) << "the chooser shows the launch picture on the window\n" << driver.printScreen();
    EXPECT_FALSE(driver.canTap(*driver.find("登录"))) << "the splash covers the chooser";
    driver.advance(3.1);
    EXPECT_FALSE(driver.find("#animationImg"));
    EXPECT_TRUE(driver.canTap(*driver.find("登录")));
}

TEST(LaunchAgainTest, ANewVersionShowsTheGuideAgain)
{
    vt::AppHarness harness(app());
    fnd::UserDefaults::standard().setObject("0.9.0", "isNewDownlod");
    fnd::UserDefaults::standard().setObject("1", "isLogin");
    harness.launch();
    EXPECT_EQ(harness.driver().topClass(), "ViewController");
    EXPECT_TRUE(harness.driver().find("#_scroll"));
}

}
