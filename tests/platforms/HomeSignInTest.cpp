// The home tab is where a login becomes a remembered sign-in.

#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

vt::AppHarness::Options app()
{
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.bundleVersion = "2.3.0";
    options.launchNow = false;
    return options;
}

}

TEST(HomeSignInTest, ARelaunchAfterALoginLandsOnTheHomeTab)
{
    vt::AppHarness harness(app());
    fnd::UserDefaults::standard().setObject("2.3.0", VDDefaultsKey::isNewDownlod);
    harness.launch();
    auto& driver = harness.driver();
    driver.advance(3.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    driver.tap("登录");
    driver.advance(0.5);
    driver.type("#phoneNumTF", "13800138000");
    driver.type("#passwordTF", "abcdef");
    driver.tap("#loginButton");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDMainViewController");
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "1");
    EXPECT_FALSE(driver.find("#passButton")) << "no splash right after a login";

    harness.relaunch();
    driver.advance(3.5);
    driver.settle();
    auto root = driver.window()->rootViewController();
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->className(), "VDTabBarViewController");
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
}

TEST(HomeSignInTest, ARememberedSignInShowsTheSplashOverTheHomeTab)
{
    vt::AppHarness harness(app());
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject("2.3.0", VDDefaultsKey::isNewDownlod);
    defaults.setObject("1", VDDefaultsKey::isLogin);
    VDUserModel user;
    user.uid = "10086";
    user.archiveToUserDefaults();
    harness.launch();
    auto& driver = harness.driver();
    EXPECT_TRUE(driver.find("#passButton"));
    driver.tap("#passButton");
    driver.advance(1);
    EXPECT_FALSE(driver.find("#passButton"));
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
}
