#include "app/AppDelegate.h"
#include "common/VDNoNetworkView.h"
#include "common/XXBasicNavViewController.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

class XXBasicViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        AppDelegate::setShared(std::make_shared<AppDelegate>());
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        root = std::make_shared<XXBasicViewController>();
        navigation = std::make_shared<XXBasicNavViewController>(root);
        window->setRootViewController(navigation);
    }
    void TearDown() override
    {
        ui::AlertView::dismissAll();
        window.reset();
        VDNoNetworkView::resetShared();
        AppDelegate::setShared(nullptr);
        fnd::RunLoop::main().reset();
    }
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<XXBasicViewController> root;
    std::shared_ptr<XXBasicNavViewController> navigation;
};

TEST_F(XXBasicViewControllerTest, LookOfTheScreenAndItsBar)
{
    EXPECT_EQ(root->view()->backgroundColor()->hex(), "f0f0f0");
    EXPECT_FALSE(root->automaticallyAdjustsScrollViewInsets);
    EXPECT_EQ(root->title(), "");
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->barTintColor()->hex(), "fbfbfb");
    EXPECT_EQ(bar->titleTextAttributes().foregroundColor->hex(), "f14b83");
    EXPECT_EQ(bar->titleTextAttributes().font, ui::Font::system(17));
    auto back = root->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image->name(), "nav_back");
    EXPECT_EQ(back->style, ui::BarButtonItemStyle::Done);
}

TEST_F(XXBasicViewControllerTest, NoNetworkViewGoesWhenAScreenAppearsOnline)
{
    struct Case {
        std::optional<std::string> netState;
        bool removed;
    };
    const Case cases[] = { { std::nullopt, true }, { "wifi", true }, { "移动网络", true }, { "0", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netState.value_or("unset"));
        AppDelegate::shared()->netState = c.netState;
        auto other = std::make_shared<ui::View>();
        other->addSubview(VDNoNetworkView::shareNoNetWorkView());
        auto pushed = std::make_shared<XXBasicViewController>();
        navigation->pushViewController(pushed, false);
        EXPECT_EQ(VDNoNetworkView::shareNoNetWorkView()->superview() == nullptr, c.removed);
        navigation->popViewController(false);
        fnd::RunLoop::main().advance(1);
    }
}

TEST_F(XXBasicViewControllerTest, AlertsCarryTheirButtonsAndTag)
{
    auto withOther = root->showAlertViewWithTitle("提示", "确定退出？", {}, "取消", std::string("确定"), 7);
    EXPECT_EQ(withOther->buttonTitles(), (std::vector<std::string> { "取消", "确定" }));
    EXPECT_EQ(withOther->tag(), 7);
    auto single = root->showAlertViewWithTitle("温馨提示", "x", {}, "知道了", std::nullopt, 0);
    EXPECT_EQ(single->buttonTitles(), std::vector<std::string> { "知道了" });
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 2u);
}

TEST_F(XXBasicViewControllerTest, TouchOutsideAndLeavingPutTheKeyboardAway)
{
    auto field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 200, 30));
    root->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    root->touchesBegan({});
    EXPECT_FALSE(field->isFirstResponder());

    ASSERT_TRUE(field->becomeFirstResponder());
    navigation->pushViewController(std::make_shared<XXBasicViewController>(), false);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(XXBasicViewControllerTest, CheckNetWorkFollowsTheMonitorAndSaysWhenTheNetworkIsGone)
{
    auto& monitor = http::Reachability::shared();
    monitor.simulate(http::ReachabilityStatus::ViaWiFi);
    root->checkNetWork();
    fnd::RunLoop::main().runOnce();
    EXPECT_EQ(AppDelegate::shared()->netState, "wifi");

    monitor.simulate(http::ReachabilityStatus::NotReachable);
    fnd::RunLoop::main().runOnce();
    EXPECT_EQ(AppDelegate::shared()->netState, "0");
    int toasts = 0;
    for (const auto& view : window->subviews())
        if (view->accessibilityIdentifier() == "toast") {
            ++toasts;
            auto label = std::dynamic_pointer_cast<ui::Label>(view->subviews().at(0));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), "请检查网络连接");
        }
    EXPECT_EQ(toasts, 1);
    monitor.setHandler({});
    monitor.stop();
}
