#include "AppMainFixture.h"

#include "account/VDChooseLoginOrRegisterViewController.h"
#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/VDTabBarViewController.h"
#include "app/ViewController.h"
#include "common/TOVCurveProgressView.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

namespace {

template<class T>
std::shared_ptr<T> find(ui::View& root, const std::string& id)
{
    return std::dynamic_pointer_cast<T>(root.viewWithAccessibilityIdentifier(id));
}

}

class ViewControllerTest : public AppMainFixture {
protected:
    std::shared_ptr<ViewController> firstScreen() { return std::dynamic_pointer_cast<ViewController>(root()); }
    std::shared_ptr<TOVCurveProgressView> ring() { return find<TOVCurveProgressView>(window(), "_progressView"); }
    std::shared_ptr<ui::View> picture() { return window().viewWithAccessibilityIdentifier("_animationImg"); }
    std::shared_ptr<ui::ScrollView> guide() { return find<ui::ScrollView>(window(), "_scroll"); }
    void tap(const std::shared_ptr<ui::View>& view)
    {
        window().layoutIfNeeded();
        window().sendTap(view->convertPointTo({ view->bounds().width() / 2, view->bounds().height() / 2 }, nullptr));
    }
};

TEST_F(ViewControllerTest, RoutesOnTheSeenVersionAndTheSignInFlag)
{
    // What the defaults hold under "userModel".
    enum class Stored { User, Nothing, Unreadable };
    struct Case {
        std::optional<std::string> seen;
        std::optional<std::string> isLogin;
        Stored stored;
        const char* rootClass;
    };
    const Case cases[] = {
        { "1.2.0", "1", Stored::User, "VDTabBarViewController" },
        // No user to be signed in as: signed out, whatever the flag says.
        { "1.2.0", "1", Stored::Nothing, "NavigationController" },
        { "1.2.0", "1", Stored::Unreadable, "NavigationController" },
        { "1.2.0", "0", Stored::User, "NavigationController" },
        { "1.2.0", std::nullopt, Stored::Nothing, "NavigationController" },
        { "1.1.9", "1", Stored::User, "ViewController" },
        { std::nullopt, "1", Stored::User, "ViewController" },
        { "1.1.9", "0", Stored::Nothing, "ViewController" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen.value_or("-") + " / " + c.isLogin.value_or("-") + " / " + std::to_string(int(c.stored)));
        auto& defaults = fnd::UserDefaults::standard();
        defaults.removeObjectForKey(VDDefaultsKey::isNewDownlod);
        defaults.removeObjectForKey(VDDefaultsKey::isLogin);
        defaults.removeObjectForKey(VDDefaultsKey::userModel);
        if (c.seen)
            setDefault(VDDefaultsKey::isNewDownlod, *c.seen);
        if (c.isLogin)
            setDefault(VDDefaultsKey::isLogin, *c.isLogin);
        if (c.stored == Stored::User)
            storeUser();
        if (c.stored == Stored::Unreadable)
            defaults.setData({ 'g', 'a', 'r', 'b' }, VDDefaultsKey::userModel);
        launch();
        EXPECT_EQ(rootClass(), c.rootClass);
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root())) {
            auto chooser = std::dynamic_pointer_cast<VDChooseLoginOrRegisterViewController>(navigation->topViewController());
            ASSERT_TRUE(chooser);
            EXPECT_EQ(chooser->isLaunch, "1");
        }
        if (firstScreen()) {
            EXPECT_TRUE(guide());
            EXPECT_TRUE(ring());
        } else {
            EXPECT_FALSE(guide());
        }
        // The first screen writes nothing itself.
        EXPECT_EQ(defaults.stringForKey(VDDefaultsKey::isNewDownlod), c.seen);
        AppMain::shutdown();
        fnd::RunLoop::main().reset();
    }
}

TEST_F(ViewControllerTest, SplashCountsDownThenFadesAwayOverTheGuide)
{
    launch();
    ASSERT_TRUE(firstScreen());
    auto ringView = ring();
    ASSERT_TRUE(ringView);
    EXPECT_DOUBLE_EQ(ringView->progress(), 1.0);
    EXPECT_EQ(ringView->frame(), ui::Rect(375 - 65, 30, 40, 40));
    // The picture covers the guide: a tap on the enter button's place reaches nothing below.
    auto image = picture();
    ASSERT_TRUE(image);
    EXPECT_EQ(window().hitTest({ 187, 577 }), image);

    advance(0.1);
    EXPECT_NEAR(ringView->progress(), 0.96, 1e-9);
    advance(1.0);
    EXPECT_NEAR(ringView->progress(), 0.56, 1e-9);
    advance(1.405);   // 2.5 s: the 25th tick emptied the ring
    EXPECT_EQ(ringView->progress(), 0);
    EXPECT_TRUE(ring());
    advance(0.1);   // the 26th tick closes
    EXPECT_FALSE(ring());
    EXPECT_FALSE(window().viewWithAccessibilityIdentifier("_passButton"));
    EXPECT_TRUE(picture());
    advance(0.25);
    EXPECT_NEAR(picture()->presentation().alpha, 0.5, 0.3);
    advance(0.3);
    turn();
    EXPECT_FALSE(picture());
    EXPECT_EQ(rootClass(), "ViewController");
}

TEST_F(ViewControllerTest, SkipFadesThePictureInHalfASecond)
{
    launch();
    advance(0.5);
    auto skip = window().viewWithAccessibilityIdentifier("_passButton");
    ASSERT_TRUE(skip);
    tap(skip);
    EXPECT_FALSE(ring());
    EXPECT_FALSE(window().viewWithAccessibilityIdentifier("_passButton"));
    ASSERT_TRUE(picture());
    EXPECT_DOUBLE_EQ(picture()->alpha(), 0.1);
    advance(0.45);
    EXPECT_TRUE(picture());
    advance(0.1);
    turn();
    EXPECT_FALSE(picture());
    // Nothing ticks any more.
    advance(3);
    EXPECT_EQ(rootClass(), "ViewController");
}

TEST_F(ViewControllerTest, EnterButtonGoesToTheTabBarOrTheChooserWithoutSplash)
{
    for (const char* isLogin : { "1", "0" }) {
        SCOPED_TRACE(isLogin);
        // The home tab of the first round records the version as seen; each round is a first run.
        fnd::UserDefaults::standard().removeObjectForKey(VDDefaultsKey::isNewDownlod);
        setDefault(VDDefaultsKey::isLogin, isLogin);
        storeUser();
        launch();
        advance(3.2);
        turn();
        auto screen = firstScreen();
        ASSERT_TRUE(screen);
        guide()->setContentOffset({ 2 * 375, 0 });
        auto enter = window().viewWithAccessibilityIdentifier("_scroll");
        ASSERT_TRUE(enter);
        // The enter button is the one button on the last page.
        std::shared_ptr<ui::Button> button;
        for (const auto& page : guide()->subviews())
            for (const auto& sub : page->subviews())
                if (auto b = std::dynamic_pointer_cast<ui::Button>(sub))
                    button = b;
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), "立即进入");
        tap(button);
        if (std::string(isLogin) == "1") {
            EXPECT_EQ(rootClass(), "VDTabBarViewController");
        } else {
            auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
            ASSERT_TRUE(navigation);
            auto chooser = std::dynamic_pointer_cast<VDChooseLoginOrRegisterViewController>(navigation->topViewController());
            ASSERT_TRUE(chooser);
            EXPECT_FALSE(chooser->isLaunch);
        }
        std::weak_ptr<ViewController> gone = screen;
        screen.reset();
        EXPECT_TRUE(gone.expired());
        AppMain::shutdown();
        fnd::RunLoop::main().reset();
    }
}

TEST_F(ViewControllerTest, PullingPastTheLastPageEntersOnceAndPageDotsFollowRest)
{
    launch();
    advance(3.2);
    auto screen = firstScreen();
    ASSERT_TRUE(screen);
    auto page = find<ui::PageControl>(window(), "_page");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isEnabled());
    EXPECT_EQ(page->numberOfPages(), 3);

    auto scroll = guide();
    scroll->setContentOffset({ 375, 0 });
    EXPECT_EQ(page->currentPage(), 0);
    screen->scrollViewDidEndDecelerating(*scroll);
    EXPECT_EQ(page->currentPage(), 1);

    scroll->setContentOffset({ 2 * 375 + 80, 0 });
    EXPECT_EQ(rootClass(), "ViewController");
    scroll->setContentOffset({ 2 * 375 + 81, 0 });
    EXPECT_EQ(rootClass(), "NavigationController");
    EXPECT_EQ(ViewController::pulledPastEndCount(), 1);
    auto navigation = root();
    screen->scrollViewDidScroll(*scroll);
    EXPECT_EQ(root(), navigation);
    EXPECT_EQ(ViewController::pulledPastEndCount(), 2);
}

TEST_F(ViewControllerTest, StartsTheNetworkMonitor)
{
    http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWWAN);
    launch();
    EXPECT_EQ(AppDelegate::shared()->netState, "移动网络");
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    turn();
    EXPECT_EQ(AppDelegate::shared()->netState, "0");
}

TEST_F(ViewControllerTest, AStoredRecordThatNamesNoUserStartsSignedOut)
{
    // The "uid" of a record stored at an earlier run, as the archive holds it (nullopt: left out).
    struct Case {
        const char* name;
        std::optional<fnd::Value> uid;
        bool signedIn;
    };
    const Case cases[] = {
        { "a user", fnd::Value("10086"), true },
        { "missing", std::nullopt, false },
        { "empty", fnd::Value(""), false },
        { "blanks", fnd::Value("   "), false },
        { "tab and newline", fnd::Value("\t\n"), false },
        { "null", fnd::Value(nullptr), false },
        { "a list", fnd::Value::array({ "10086" }), false },
        { "an object", fnd::Value { { "id", "10086" } }, false },
        { "a number", fnd::Value(10086), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = fnd::UserDefaults::standard();
        setDefault(VDDefaultsKey::isNewDownlod, version);
        setDefault(VDDefaultsKey::isLogin, "1");
        fnd::Value record = { { "phone", "13800138000" }, { "nickname", "小薇主播" } };
        if (c.uid)
            record["uid"] = *c.uid;
        const std::string archive = fnd::Value { { "$archiver", fnd::KeyedArchiver::kArchiverName },
                                                 { "$version", fnd::KeyedArchiver::kVersion },
                                                 { "root", record } }
                                        .dump();
        defaults.setData(std::vector<uint8_t>(archive.begin(), archive.end()), VDDefaultsKey::userModel);
        launch();
        EXPECT_EQ(rootClass(), c.signedIn ? "VDTabBarViewController" : "NavigationController");
        if (c.signedIn) {
            ASSERT_TRUE(AppDelegate::shared()->userModel);
            EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
        } else {
            EXPECT_FALSE(AppDelegate::shared()->userModel) << "no user to send anything for";
            auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
            ASSERT_TRUE(navigation);
            EXPECT_TRUE(std::dynamic_pointer_cast<VDChooseLoginOrRegisterViewController>(navigation->topViewController()));
        }
        AppMain::shutdown();
        fnd::RunLoop::main().reset();
    }
}
