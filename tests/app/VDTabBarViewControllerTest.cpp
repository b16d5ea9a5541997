#include "AppMainFixture.h"

#include "account/VDDefaultsKeys.h"
#include "activities/VDPlayAVideoViewController.h"
#include "app/VDTabBarViewController.h"
#include "common/XXBasicNavViewController.h"
#include "common/XXBasicViewController.h"
#include "personal/VDMyselfViewController.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"

class VDTabBarViewControllerTest : public AppMainFixture {
protected:
    void SetUp() override
    {
        AppMainFixture::SetUp();
        setDefault(VDDefaultsKey::isNewDownlod, version);
        setDefault(VDDefaultsKey::isLogin, "1");
        storeUser();
        launch();
        tabBar = std::dynamic_pointer_cast<VDTabBarViewController>(root());
        ASSERT_TRUE(tabBar);
    }
    std::shared_ptr<XXBasicNavViewController> stack(int index)
    {
        return std::dynamic_pointer_cast<XXBasicNavViewController>(tabBar->viewControllers().at(index));
    }
    std::shared_ptr<VDTabBarViewController> tabBar;
};

TEST_F(VDTabBarViewControllerTest, FourTabsWithTheirTitlesImagesAndLook)
{
    const std::array<std::array<const char*, 4>, 4> table { {
        { "主播申请", "tab_normal", "tab_select", "VDMainViewController" },
        { "发现", "tab4_normal", "tab4_select", "VDDiscoverViewController" },
        { "主播圈", "tab1_normal", "tab1_select", "VDNewsViewController" },
        { "个人中心", "tab3_normal", "tab3_select", "VDMyselfViewController" },
    } };
    ASSERT_EQ(tabBar->viewControllers().size(), 4u);
    EXPECT_EQ(tabBar->selectedIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto navigation = stack(i);
        ASSERT_TRUE(navigation);
        EXPECT_STREQ(navigation->topViewController()->className(), table[i][3]);
        auto item = navigation->tabBarItem();
        EXPECT_EQ(item->title(), table[i][0]);
        EXPECT_EQ(item->image()->name(), table[i][1]);
        EXPECT_EQ(item->selectedImage()->name(), table[i][2]);
        EXPECT_EQ(item->titleTextAttributes(ui::ControlState::Normal).foregroundColor->hex(), "777777");
        EXPECT_EQ(item->titleTextAttributes(ui::ControlState::Selected).foregroundColor->hex(), "f14b83");
        EXPECT_EQ(item->titleTextAttributes(ui::ControlState::Selected).font, ui::Font::system(11));
        EXPECT_EQ(item->titlePositionAdjustment(), (ui::Point { 0, -3 }));
        EXPECT_EQ(item->imageInsets(), (ui::EdgeInsets { -3, 0, 3, 0 }));
    }
    EXPECT_EQ(ui::Application::shared().statusBarStyle, ui::StatusBarStyle::LightContent);
}

TEST_F(VDTabBarViewControllerTest, PushedScreensHideTheTabBarAndSwipeBackFollowsTheRules)
{
    // A remembered sign-in: the home tab's launch splash covers the window until it has run out.
    advance(3);
    turn();
    auto navigation = stack(0);
    EXPECT_FALSE(tabBar->isTabBarHidden());
    EXPECT_FALSE(navigation->swipeBack());

    auto pushed = std::make_shared<XXBasicViewController>();
    navigation->pushViewController(pushed, false);
    EXPECT_TRUE(pushed->hidesBottomBarWhenPushed);
    EXPECT_TRUE(tabBar->isTabBarHidden());
    EXPECT_TRUE(navigation->swipeBack());
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(tabBar->isTabBarHidden());
    EXPECT_FALSE(navigation->topViewController()->hidesBottomBarWhenPushed);

    navigation->pushViewController(std::make_shared<VDPlayAVideoViewController>(), false);
    EXPECT_FALSE(navigation->swipeBack());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // The back item of a base screen pops.
    auto top = navigation->topViewController();
    top->navigationItem()->leftBarButtonItem()->sendAction();
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(VDTabBarViewControllerTest, PersonalCentreHearsItAppearedOneSecondAfterTheTabs)
{
    auto personal = std::dynamic_pointer_cast<VDMyselfViewController>(stack(3)->topViewController());
    ASSERT_TRUE(personal);
    const int before = personal->isViewLoaded() ? personal->view()->displayRequests() : 0;
    advance(0.9);
    EXPECT_FALSE(personal->isViewLoaded());
    advance(0.2);
    ASSERT_TRUE(personal->isViewLoaded());
    EXPECT_GT(personal->view()->displayRequests(), before);
}
