// The signed-in frame: four tabs, each a navigation stack whose pushed screens hide the tab bar.

#include "account/VDUserModel.h"
#include "activities/VDPlayAVideoViewController.h"
#include "app/AppMain.h"
#include "common/VDNoNetworkView.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

vt::AppHarness::Options signedIn()
{
    vt::AppHarness::Options options;
    options.launch = [] {
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setObject("1.0.0", "isNewDownlod");
        defaults.setObject("1", "isLogin");
        VDUserModel user;
        user.uid = "10086";
        user.archiveToUserDefaults();
        AppMain::launch(nullptr);
    };
    options.shutdown = [] { AppMain::shutdown(); };
    options.bundleVersion = "1.0.0";
    return options;
}

class TabBarTest : public ::testing::Test {
protected:
    vt::AppHarness harness { signedIn() };
    vt::Driver& driver = harness.driver();

    std::shared_ptr<ui::TabBarController> tabBar()
    {
        return std::dynamic_pointer_cast<ui::TabBarController>(driver.window()->rootViewController());
    }
    std::shared_ptr<ui::NavigationController> tab(int index)
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabBar()->viewControllers().at(index));
    }
    bool tabBarShows()
    {
        auto bar = driver.find("TabBar");
        return bar && vt::Driver::isVisible(*bar);
    }
};

TEST_F(TabBarTest, FourTabsWithTheirTitlesInNavigationStacks)
{
    ASSERT_TRUE(tabBar());
    EXPECT_STREQ(tabBar()->className(), "VDTabBarViewController");
    const std::vector<std::pair<std::string, std::string>> expected {
        { "主播申请", "VDMainViewController" },
        { "发现", "VDDiscoverViewController" },
        { "主播圈", "VDNewsViewController" },
        { "个人中心", "VDMyselfViewController" },
    };
    ASSERT_EQ(tabBar()->viewControllers().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        auto nav = tab(static_cast<int>(i));
        ASSERT_TRUE(nav);
        EXPECT_STREQ(nav->className(), "XXBasicNavViewController");
        EXPECT_EQ(nav->tabBarItem()->title(), expected[i].first);
        EXPECT_STREQ(nav->viewControllers().at(0)->className(), expected[i].second.c_str());
    }
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
    driver.advance(3.1);   // past any launch picture
    for (auto& [title, screen] : expected)
        EXPECT_TRUE(driver.sees(title)) << title;

    driver.tap("发现");
    EXPECT_EQ(driver.topClass(), "VDDiscoverViewController");
}

TEST_F(TabBarTest, APushedScreenHidesTheTabBarAndGoingBackShowsIt)
{
    driver.advance(3.1);
    ASSERT_TRUE(tabBarShows());
    EXPECT_FALSE(driver.swipeBack()) << "nothing to go back to at a tab's root";
    EXPECT_EQ(driver.topClass(), "VDMainViewController");

    std::weak_ptr<ui::ViewController> pushed;
    {
        auto screen = std::make_shared<XXBasicViewController>();
        pushed = screen;
        tab(0)->pushViewController(screen, true);
    }
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "XXBasicViewController");
    EXPECT_FALSE(tabBarShows());

    EXPECT_TRUE(driver.swipeBack());
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDMainViewController");
    EXPECT_TRUE(tabBarShows());
    EXPECT_TRUE(pushed.expired()) << "a screen that left the stack is freed";
}

TEST_F(TabBarTest, SwipeBackIsRefusedOnTheVideoScreenOnly)
{
    driver.advance(3.1);
    tab(1)->pushViewController(std::make_shared<XXBasicViewController>(), false);
    tab(1)->pushViewController(std::make_shared<VDPlayAVideoViewController>(), false);
    driver.tap("发现");
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDPlayAVideoViewController");
    EXPECT_FALSE(driver.swipeBack());
    EXPECT_EQ(driver.topClass(), "VDPlayAVideoViewController");

    tab(1)->popViewController(false);
    driver.settle();
    EXPECT_TRUE(driver.swipeBack()) << "any other pushed screen goes back";
    EXPECT_EQ(driver.topClass(), "VDDiscoverViewController");
}

TEST_F(TabBarTest, ThePersonalCentreHearsItAppearsOneSecondAfterTheTabsAreBuilt)
{
    auto personal = tab(3)->viewControllers().at(0);
    EXPECT_FALSE(personal->isViewLoaded()) << "the tab was not opened";
    driver.advance(0.9);
    EXPECT_FALSE(personal->isViewLoaded());
    driver.advance(0.1);
    ASSERT_TRUE(personal->isViewLoaded());
    EXPECT_GE(personal->view()->displayRequests(), 1);
    EXPECT_EQ(tabBar()->selectedIndex(), 0) << "the user stays on the first tab";
}

TEST_F(TabBarTest, TheNoNetworkViewIsOneViewAndGoesOnceTheNetworkIsBack)
{
    driver.advance(3.1);
    auto placeholder = VDNoNetworkView::shareNoNetWorkView();
    EXPECT_EQ(placeholder, VDNoNetworkView::shareNoNetWorkView());

    auto offline = std::make_shared<XXBasicViewController>();
    tab(0)->pushViewController(offline, false);
    driver.settle();
    vt::AppHarness::setNetwork("none");
    driver.settle();
    offline->view()->addSubview(placeholder);

    // Another screen comes and goes while the network is still down: the placeholder stays.
    tab(0)->pushViewController(std::make_shared<XXBasicViewController>(), false);
    driver.settle();
    ASSERT_TRUE(driver.swipeBack());
    EXPECT_TRUE(placeholder->isDescendantOf(offline->view().get()));

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tab(0)->pushViewController(std::make_shared<XXBasicViewController>(), false);
    driver.settle();
    ASSERT_TRUE(driver.swipeBack());
    EXPECT_EQ(placeholder->superview(), nullptr) << "the base screen removes it once the network is back";
}

}
