#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

std::vector<std::string> g_log;

// A screen that writes its life into the log.
class Screen1 : public ViewController {
public:
    explicit Screen1(std::string name)
        : name(std::move(name))
    {
    }
    const char* className() const override { return "Screen1"; }
    void viewDidLoad() override { g_log.push_back(name + ".load"); }
    void viewWillAppear(bool) override { g_log.push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { g_log.push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { g_log.push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { g_log.push_back(name + ".didDisappear"); }
    std::string name;
};

// A screen wired the way app screens are: it is the delegate of its own table and the target of
// its own bar button, so any strong link back would keep it alive.
class WiredScreen : public Screen1, public TableViewDelegate, public TableViewDataSource {
public:
    using Screen1::Screen1;
    void viewDidLoad() override
    {
        Screen1::viewDidLoad();
        table = std::make_shared<TableView>(view()->bounds());
        table->delegate = self<WiredScreen>();
        table->dataSource = self<WiredScreen>();
        view()->addSubview(table);
        auto item = BarButtonItem::withTitle("back");
        item->setTarget(self<WiredScreen>(), &WiredScreen::back);
        navigationItem()->setLeftBarButtonItem(item);
    }
    int numberOfRows(TableView&, int) override { return 3; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override
    {
        return std::make_shared<TableViewCell>();
    }
    void back() { navigationController()->popViewController(true); }
    std::shared_ptr<TableView> table;
};

// Refuses the swipe at the root, like the app's navigation controller.
class RootRefusingNav : public NavigationController, public GestureRecognizerDelegate {
public:
    using NavigationController::NavigationController;
    void viewDidLoad() override { interactivePopGestureRecognizer()->delegate = self<RootRefusingNav>(); }
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override
    {
        ++asked;
        return viewControllers().size() > 1;
    }
    int asked = 0;
};

class CtlControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        g_log.clear();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window->setRootViewController(nullptr);
        window.reset();
        loop.advance(1);
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    void settle() { loop.advance(1); }

    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<Window> window;
};

}

TEST_F(CtlControllerTest, ViewLoadsOnceOnFirstUse)
{
    auto a = std::make_shared<Screen1>("A");
    EXPECT_FALSE(a->isViewLoaded());
    auto& v = a->view();
    EXPECT_TRUE(a->isViewLoaded());
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(g_log, std::vector<std::string>({ "A.load" }));
    EXPECT_EQ(v->nextResponder(), a.get()) << "the root view hands unhandled touches to its screen";
}

TEST_F(CtlControllerTest, PushAndPopCallAppearanceInThePhonesOrder)
{
    struct Case {
        bool animated;
    } cases[] = { { false }, { true } };
    for (auto c : cases) {
        SCOPED_TRACE(c.animated);
        g_log.clear();
        auto a = std::make_shared<Screen1>("A");
        auto nav = std::make_shared<NavigationController>(a);
        window->setRootViewController(nav);
        EXPECT_EQ(g_log, std::vector<std::string>({ "A.load", "A.willAppear", "A.didAppear" }));

        g_log.clear();
        auto b = std::make_shared<Screen1>("B");
        nav->pushViewController(b, c.animated);
        EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
        EXPECT_EQ(b->navigationController(), nav);
        settle();
        EXPECT_EQ(g_log, std::vector<std::string>({ "B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
        EXPECT_EQ(a->view()->superview(), nullptr) << "the covered screen's view leaves the window";

        g_log.clear();
        nav->popViewController(c.animated);
        if (c.animated) {
            EXPECT_EQ(g_log, std::vector<std::string>({ "B.willDisappear", "A.willAppear" }));
        }
        settle();
        EXPECT_EQ(g_log, std::vector<std::string>({ "B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear" }));
        EXPECT_EQ(b->navigationController(), nullptr);
        window->setRootViewController(nullptr);
    }
}

TEST_F(CtlControllerTest, PoppedScreenIsFreed)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<Screen1>("A"));
    window->setRootViewController(nav);
    std::weak_ptr<ViewController> weak;
    {
        auto b = std::make_shared<WiredScreen>("B");
        weak = b;
        nav->pushViewController(b, true);
    }
    settle();
    ASSERT_FALSE(weak.expired());
    // Through the screen's own bar button, as a user would go back.
    auto left = nav->navigationBar()->leftView();
    ASSERT_TRUE(left);
    window->sendTap(left->convertPointTo(left->bounds().center(), nullptr));
    EXPECT_FALSE(weak.expired()) << "kept until its slide has ended";
    settle();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(CtlControllerTest, PopToRootAndReplacingTheStackFreeWhatLeft)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<Screen1>("A"));
    window->setRootViewController(nav);
    std::vector<std::weak_ptr<ViewController>> gone;
    for (const char* name : { "B", "C", "D" }) {
        auto s = std::make_shared<WiredScreen>(name);
        gone.push_back(s);
        nav->pushViewController(s, false);
    }
    g_log.clear();
    auto popped = nav->popToRootViewController(true);
    EXPECT_EQ(popped.size(), 3u);
    popped.clear();
    settle();
    EXPECT_EQ(g_log, std::vector<std::string>({ "D.willDisappear", "A.willAppear", "D.didDisappear", "A.didAppear" }));
    for (auto& w : gone)
        EXPECT_TRUE(w.expired());

    std::weak_ptr<ViewController> oldRoot = nav->viewControllers().front();
    nav->setViewControllers({ std::make_shared<Screen1>("E") });
    settle();
    EXPECT_TRUE(oldRoot.expired());
    EXPECT_EQ(static_cast<Screen1&>(*nav->topViewController()).name, "E");
}

TEST_F(CtlControllerTest, PushedScreensHideTheTabBarUntilPoppedBack)
{
    auto tabs = std::make_shared<TabBarController>();
    auto nav1 = std::make_shared<NavigationController>(std::make_shared<Screen1>("A"));
    auto nav2 = std::make_shared<NavigationController>(std::make_shared<Screen1>("X"));
    tabs->setViewControllers({ nav1, nav2 });
    window->setRootViewController(tabs);
    EXPECT_FALSE(tabs->isTabBarHidden());

    auto b = std::make_shared<Screen1>("B");
    b->hidesBottomBarWhenPushed = true;
    nav1->pushViewController(b, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    auto c = std::make_shared<Screen1>("C");
    nav1->pushViewController(c, true);   // above a hiding screen the bar stays hidden
    settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
    nav1->popViewController(true);
    settle();
    EXPECT_TRUE(tabs->isTabBarHidden());
    nav1->popViewController(true);
    settle();
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(CtlControllerTest, TabSwitchMovesAppearanceAndTabItemsFollowRootTitles)
{
    auto a = std::make_shared<Screen1>("A");
    auto x = std::make_shared<Screen1>("X");
    a->setTitle("主播申请");
    x->setTitle("发现");
    auto nav1 = std::make_shared<NavigationController>(a);
    auto nav2 = std::make_shared<NavigationController>(x);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ nav1, nav2 });
    window->setRootViewController(tabs);
    ASSERT_EQ(tabs->tabBar()->buttons().size(), 2u);
    EXPECT_EQ(tabs->tabBar()->buttons()[0]->titleLabel()->text(), "主播申请");
    EXPECT_EQ(tabs->tabBar()->buttons()[1]->titleLabel()->text(), "发现");

    nav2->tabBarItem()->setBadgeValue("3");
    EXPECT_FALSE(tabs->tabBar()->buttons()[1]->badgeLabel()->isHidden());
    EXPECT_EQ(tabs->tabBar()->buttons()[1]->badgeLabel()->text(), "3");

    g_log.clear();
    auto button = tabs->tabBar()->buttons()[1];
    window->sendTap(button->convertPointTo(button->bounds().center(), nullptr));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(g_log, std::vector<std::string>({ "X.load", "A.willDisappear", "X.willAppear", "A.didDisappear", "X.didAppear" }));
    EXPECT_TRUE(tabs->tabBar()->buttons()[1]->isSelected());
}

TEST_F(CtlControllerTest, SwipeBackGoesThroughTheGestureAndItsDelegate)
{
    auto nav = std::make_shared<RootRefusingNav>(std::make_shared<Screen1>("A"));
    window->setRootViewController(nav);
    EXPECT_FALSE(nav->swipeBack());
    EXPECT_GT(nav->asked, 0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    nav->pushViewController(std::make_shared<Screen1>("B"), false);
    int before = nav->asked;
    EXPECT_TRUE(nav->swipeBack());
    EXPECT_GT(nav->asked, before);
    settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(CtlControllerTest, SwipeBackWithoutAnAppDelegateRefusesAtTheRoot)
{
    auto nav = std::make_shared<NavigationController>(std::make_shared<Screen1>("A"));
    window->setRootViewController(nav);
    EXPECT_FALSE(nav->swipeBack());
    nav->pushViewController(std::make_shared<Screen1>("B"), false);
    nav->interactivePopGestureRecognizer()->enabled = false;
    EXPECT_FALSE(nav->swipeBack());
    nav->interactivePopGestureRecognizer()->enabled = true;
    EXPECT_TRUE(nav->swipeBack());
}

TEST_F(CtlControllerTest, NavigationBarShowsTheTopScreensItemAndFollowsChanges)
{
    auto a = std::make_shared<Screen1>("A");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    a->setTitle("资讯");
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text(), "资讯");
    EXPECT_EQ(bar->backButton(), nullptr) << "no back button at the root";

    bar->setBarTintColor(Color::rgb255(0xfb, 0xfb, 0xfb));
    bar->setTitleTextAttributes({ Color::rgb255(0xf1, 0x4b, 0x83), Font::system(17) });
    EXPECT_EQ(bar->titleLabel()->textColor().hex(), "f14b83");

    auto b = std::make_shared<Screen1>("B");
    nav->pushViewController(b, false);
    ASSERT_TRUE(bar->backButton());
    int taps = 0;
    auto right = BarButtonItem::withTitle("保存");
    right->setAction([&](BarButtonItem&) { ++taps; });
    b->navigationItem()->setRightBarButtonItem(right);
    auto rightView = bar->rightView();
    ASSERT_TRUE(rightView);
    window->sendTap(rightView->convertPointTo(rightView->bounds().center(), nullptr));
    EXPECT_EQ(taps, 1);

    window->sendTap(bar->backButton()->convertPointTo(bar->backButton()->bounds().center(), nullptr));
    settle();
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(CtlControllerTest, ModalScreenCoversTheWindowAndGoesAwayOnDismiss)
{
    auto a = std::make_shared<Screen1>("A");
    window->setRootViewController(a);
    std::weak_ptr<ViewController> weak;
    {
        auto m = std::make_shared<Screen1>("M");
        weak = m;
        g_log.clear();
        bool done = false;
        a->presentViewController(m, true, [&] { done = true; });
        settle();
        EXPECT_TRUE(done);
        EXPECT_EQ(m->view()->superview(), window.get());
        EXPECT_EQ(m->presentingViewController(), a);
    }
    EXPECT_EQ(g_log, std::vector<std::string>({ "M.load", "A.willDisappear", "M.willAppear", "A.didDisappear", "M.didAppear" }));
    g_log.clear();
    weak.lock()->dismissViewController(true);
    settle();
    EXPECT_EQ(g_log, std::vector<std::string>({ "M.willDisappear", "A.willAppear", "M.didDisappear", "A.didAppear" }));
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(CtlControllerTest, ReplacingTheWindowRootFreesTheOldTree)
{
    std::weak_ptr<ViewController> oldTop;
    {
        auto nav = std::make_shared<NavigationController>(std::make_shared<Screen1>("A"));
        window->setRootViewController(nav);
        auto b = std::make_shared<WiredScreen>("B");
        oldTop = b;
        nav->pushViewController(b, true);
    }
    settle();
    g_log.clear();
    window->setRootViewController(std::make_shared<Screen1>("Z"));
    EXPECT_EQ(g_log, std::vector<std::string>({ "B.willDisappear", "Z.load", "Z.willAppear", "B.didDisappear", "Z.didAppear" }));
    settle();
    EXPECT_TRUE(oldTop.expired());
}

TEST_F(CtlControllerTest, TopOnScreenFollowsTabsStacksAndModals)
{
    auto a = std::make_shared<Screen1>("A");
    auto nav = std::make_shared<NavigationController>(a);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({ nav, std::make_shared<Screen1>("X") });
    window->setRootViewController(tabs);
    EXPECT_EQ(ViewController::topOnScreen(), a);
    auto b = std::make_shared<Screen1>("B");
    nav->pushViewController(b, false);
    EXPECT_EQ(ViewController::topOnScreen(), b);
    auto m = std::make_shared<Screen1>("M");
    b->presentViewController(m, false);
    EXPECT_EQ(ViewController::topOnScreen(), m);
    m->dismissViewController(false);
    tabs->setSelectedIndex(1);
    EXPECT_EQ(static_cast<Screen1&>(*ViewController::topOnScreen()).name, "X");
}
