#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "SmallApp.h"

#include "devserver/DevServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/Reachability.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using vt::Direction;
using vt::DriverError;
using smallapp::GuideScreen;
using smallapp::SmallApp;
using smallapp::smallApp;

class DriverTest : public ::testing::Test {
protected:
    vt::AppHarness harness { smallApp() };
    vt::Driver& driver = harness.driver();
    std::shared_ptr<GuideScreen> guide() { return SmallApp::guide.lock(); }
};

TEST_F(DriverTest, ATapOnACoveredViewFailsAndNamesTheCover)
{
    ASSERT_TRUE(driver.find("Go"));
    try {
        driver.tap("Go");
        FAIL() << "the tap went through the cover";
    } catch (const DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("#cover"), std::string::npos) << error.what();
    }
    EXPECT_EQ(guide()->goTaps, 0);

    driver.advance(1.0);
    driver.tap("Go");
    EXPECT_EQ(guide()->goTaps, 1);
}

TEST_F(DriverTest, MissingTargetsFailClearly)
{
    driver.advance(1.0);
    EXPECT_THROW(driver.tap("Nowhere"), DriverError);
    EXPECT_THROW(driver.type("#noSuchField", "x"), DriverError);
    EXPECT_THROW(driver.tapAlertButton("OK"), DriverError);
    // Off-screen pages are not visible, so they cannot be found or tapped.
    EXPECT_EQ(driver.find("page 2"), nullptr);
}

TEST_F(DriverTest, FindsByTextIdentifierAndClass)
{
    driver.advance(1.0);
    EXPECT_EQ(driver.find("#nameTF"), guide()->nameTF);
    EXPECT_EQ(driver.find("name"), guide()->nameTF) << "an empty field shows its placeholder";
    EXPECT_EQ(driver.find("PageControl"), guide()->dots);
    EXPECT_EQ(driver.findAs<ui::Button>("Next")->currentTitle(), "Next");
}

TEST_F(DriverTest, TextsComeInReadingOrder)
{
    driver.advance(1.0);
    std::vector<std::string> expected { "Go", "Next", "Ask", "name", "page 1" };
    EXPECT_EQ(driver.texts(), expected);
    EXPECT_TRUE(driver.sees("page 1"));
    EXPECT_FALSE(driver.sees("page 2"));
}

TEST_F(DriverTest, TypingGoesThroughTheFieldsDelegate)
{
    driver.advance(1.0);
    driver.type("#nameTF", "ab3c");
    EXPECT_EQ(guide()->nameTF->text(), "abc");
    EXPECT_EQ(guide()->edits, 3);
    EXPECT_TRUE(driver.sees("abc"));
}

TEST_F(DriverTest, PageDotsMoveOnlyWhenTheSwipeComesToRest)
{
    driver.advance(1.0);
    driver.swipe(Direction::Left, "", false);
    EXPECT_EQ(guide()->dots->currentPage(), 0) << "still gliding";
    driver.waitForScrolling();
    EXPECT_EQ(guide()->pager->contentOffset().x, 375);
    EXPECT_EQ(guide()->dots->currentPage(), 1);
    EXPECT_TRUE(driver.sees("page 2"));

    driver.swipe(Direction::Right);
    EXPECT_EQ(guide()->dots->currentPage(), 0);
}

TEST_F(DriverTest, SwipesDoNotGetThroughACover)
{
    driver.swipe(Direction::Left);
    EXPECT_EQ(guide()->pager->contentOffset().x, 0);
    EXPECT_THROW(driver.swipe(Direction::Left, "page 1"), DriverError);
}

TEST_F(DriverTest, ScrollLeavesTheContentWhereAsked)
{
    driver.advance(1.0);
    guide()->pager->pagingEnabled = false;
    driver.scroll(guide()->pager, { 500, 0 });
    EXPECT_EQ(guide()->pager->contentOffset().x, 500);
}

TEST_F(DriverTest, PullToRefreshStartsTheListsHeader)
{
    driver.advance(1.0);
    auto list = std::make_shared<ui::ScrollView>(ui::Rect(0, 200, 375, 300));
    list->setContentSize({ 375, 900 });
    list->alwaysBounceVertical = true;
    guide()->view()->addSubview(list);
    auto header = outside::RefreshHeader::header();
    int refreshes = 0;
    header->refreshingBlock = [&] { ++refreshes; };
    header->setScrollView(list);

    driver.pullToRefresh(list);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_TRUE(driver.sees("正在帮你刷新数据...")) << driver.printScreen();
    header->free();
}

TEST_F(DriverTest, SwipeBackPopsAndTopFollowsTheStack)
{
    driver.advance(1.0);
    EXPECT_EQ(driver.topClass(), "GuideScreen");
    EXPECT_FALSE(driver.swipeBack()) << "nothing to go back to at the root";

    driver.tap("Next");
    driver.advance(0.5);
    std::weak_ptr<ui::ViewController> second = driver.top();
    EXPECT_EQ(driver.topClass(), "ViewController");
    EXPECT_TRUE(driver.sees("Second"));

    EXPECT_TRUE(driver.swipeBack());
    EXPECT_EQ(driver.topClass(), "GuideScreen");
    driver.settle();
    EXPECT_TRUE(second.expired()) << "a screen off the stack is freed";
}

TEST_F(DriverTest, AlertsAreReadAndAnsweredByButtonTitle)
{
    driver.advance(1.0);
    driver.tap("Ask");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "Sure?");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "No", "Yes" }));
    EXPECT_THROW(driver.tap("Go"), DriverError) << "the alert covers the screen";
    EXPECT_THROW(driver.tapAlertButton("Maybe"), DriverError);

    driver.tapAlertButton("Yes");
    driver.advance(0.5);
    EXPECT_EQ(guide()->alertAnswer, 1);
    EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(DriverTest, ToastsAreWindowOverlaysWithText)
{
    auto box = std::make_shared<ui::View>(ui::Rect(100, 560, 175, 30));
    auto label = std::make_shared<ui::Label>(ui::Rect(5, 5, 165, 20));
    label->setText("请检查网络连接");
    box->addSubview(label);
    SmallApp::window->addSubview(box);
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "请检查网络连接" });
    EXPECT_TRUE(driver.sees("请检查网络连接"));
}

TEST_F(DriverTest, PrintScreenShowsWhatTheUserSees)
{
    driver.advance(1.0);
    driver.type("#nameTF", "Li");
    auto screen = driver.printScreen();
    EXPECT_NE(screen.find("screen: NavigationController > GuideScreen"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Button \"Go\" (20,100,100,40)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("TextField #nameTF \"Li\""), std::string::npos) << screen;
    EXPECT_NE(screen.find("PageControl page=1/3"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("page 2"), std::string::npos) << "off-screen content is left out\n" << screen;
}

TEST_F(DriverTest, ScreenshotWritesAPicture)
{
    driver.advance(1.0);
    auto path = std::filesystem::path(harness.dataDir()) / "shot.png";
    ASSERT_TRUE(driver.screenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
}

TEST(AppHarnessTest, SetsUpTheDeviceAndPutsEverythingBack)
{
    auto hostBefore = fnd::Settings::shared().api_host;
    std::string folder;
    {
        auto options = smallApp();
        options.bundleVersion = "9.9.9";
        vt::AppHarness harness(options);
        folder = harness.dataDir();
        EXPECT_EQ(fnd::Settings::shared().api_host, harness.server().url());
        EXPECT_EQ(fnd::Settings::shared().date_server, harness.server().url());
        EXPECT_EQ(fnd::Settings::shared().data_dir, folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(fnd::Bundle::main().shortVersionString(), "9.9.9");
        EXPECT_EQ(fnd::DateFormatter::deviceTimeZone(), "Asia/Shanghai");
        EXPECT_TRUE(fnd::RunLoop::main().isVirtual());
        EXPECT_EQ(http::Reachability::shared().status(), http::ReachabilityStatus::ViaWiFi);
        vt::AppHarness::setNetwork("none");
        EXPECT_EQ(http::Reachability::shared().status(), http::ReachabilityStatus::NotReachable);
        EXPECT_THROW(vt::AppHarness::setNetwork("carrier pigeon"), DriverError);
    }
    EXPECT_EQ(fnd::Settings::shared().api_host, hostBefore);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a fresh data folder goes away with the harness";
    EXPECT_FALSE(fnd::RunLoop::main().isVirtual());
    EXPECT_EQ(SmallApp::window, nullptr) << "the app was shut down";
}

TEST(AppHarnessTest, AKeptDataFolderCarriesDefaultsToTheNextLaunch)
{
    auto folder = std::filesystem::temp_directory_path() / ("vardly-kept-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    {
        auto options = smallApp();
        options.dataDir = folder.string();
        vt::AppHarness harness(options);
        fnd::UserDefaults::standard().setObject("1", "isLogin");
        harness.relaunch();
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("isLogin"), "1");
        EXPECT_TRUE(SmallApp::window);
    }
    {
        auto options = smallApp();
        options.dataDir = folder.string();
        options.startServer = false;
        options.serverUrl = "http://127.0.0.1:9/";
        vt::AppHarness harness(options);
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("isLogin"), "1");
        EXPECT_FALSE(harness.hasServer());
        EXPECT_EQ(fnd::Settings::shared().upload_host, "http://127.0.0.1:9");
    }
    EXPECT_TRUE(std::filesystem::exists(folder)) << "a given folder is kept";
    std::filesystem::remove_all(folder);
}

}
