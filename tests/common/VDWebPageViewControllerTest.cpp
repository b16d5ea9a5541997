#include "common/VDAdvertismentViewController.h"
#include "common/VDContectUsViewController.h"
#include "common/VDCopyrightViewController.h"
#include "common/VDLoadH5FileViewController.h"
#include "common/VDUserAgreementViewController.h"

#include "app/AppDelegate.h"
#include "devserver/DevServer.h"
#include "platform/http/SilentPort.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/Reachability.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using outside::ProgressHUD;

// The screen the web pages are opened from, as the about screen, the personal centre, the
// registration, the home banner and the activity detail open them: made plainly, properties
// set, pushed animated.
class OpenerScreen : public XXBasicViewController {
public:
    const char* className() const override { return "OpenerScreen"; }
    std::function<std::shared_ptr<ui::ViewController>()> next;

    void viewDidLoad() override
    {
        XXBasicViewController::viewDidLoad();
        setTitle("我的");
        auto open = std::make_shared<ui::Button>(ui::Rect(20, 200, 335, 44));
        open->setTitle("打开页面");
        open->addAction([this](ui::Control&) { navigationController()->pushViewController(next(), true); },
                        ui::ControlEvent::TouchUpInside);
        view()->addSubview(open);
    }
};

// A small app: a window whose navigation stack starts at the opener, following the network as
// the first screen does, against the development server on a virtual clock.
class VDWebPageViewControllerTest : public ::testing::Test {
protected:
    struct Page {
        const char* screen;
        const char* title;
        std::string path;   // on the development server
        std::function<std::shared_ptr<VDWebPageViewController>(const std::string& serverUrl)> make;
        bool blockingSpinner;
        bool checksNetwork;
    };

    static std::vector<Page> pages()
    {
        return {
            { "VDLoadH5FileViewController", "视频录制协议", "h5/xieyi.html",
              [](const std::string& url) {
                  auto s = std::make_shared<VDLoadH5FileViewController>();
                  s->titleStr = "视频录制协议";
                  s->urlStr = url + "/h5/xieyi.html";
                  return s;
              }, true, true },
            { "VDAdvertismentViewController", "活动", "h5/banner1.html",
              [](const std::string& url) {
                  auto s = std::make_shared<VDAdvertismentViewController>();
                  s->jumpUrl = url + "/h5/banner1.html";
                  return s;
              }, true, false },
            { "VDCopyrightViewController", "版权声明", "h5/copyright.html",
              [](const std::string&) { return std::make_shared<VDCopyrightViewController>(); }, false, true },
            { "VDContectUsViewController", "联系我们", "h5/contact.html",
              [](const std::string&) { return std::make_shared<VDContectUsViewController>(); }, true, true },
            { "VDUserAgreementViewController", "用户协议", "h5/agreement.html",
              [](const std::string&) { return std::make_shared<VDUserAgreementViewController>(); }, false, true },
        };
    }

    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] {
            AppDelegate::setShared(std::make_shared<AppDelegate>());
            auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
            AppDelegate::shared()->window = window;
            auto& monitor = http::Reachability::shared();
            monitor.setHandler(&AppDelegate::applyReachabilityStatus);
            monitor.start();
            window->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<OpenerScreen>()));
            window->makeKeyAndVisible();
        };
        options.shutdown = [] {
            ui::AlertView::dismissAll();
            ProgressHUD::reset();
            if (auto window = AppDelegate::shared()->window)
                window->setRootViewController(nullptr);
            AppDelegate::shared()->window.reset();
            AppDelegate::setShared(nullptr);
        };
        return options;
    }

    devserver::DevServer& server() { return harness.server(); }
    std::shared_ptr<ui::NavigationController> stack()
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(AppDelegate::shared()->window->rootViewController());
    }

    // Taps the opener's button for `page`; the push runs, the page is asked for, nothing more.
    std::shared_ptr<VDWebPageViewController> open(const Page& page)
    {
        auto opener = std::dynamic_pointer_cast<OpenerScreen>(stack()->viewControllers().front());
        std::shared_ptr<VDWebPageViewController> screen;
        opener->next = [&] { return screen = page.make(server().url()); };
        driver.tap("打开页面");
        return screen;
    }
    // Until the page's answer is in and the push is over.
    void finish()
    {
        driver.settle();
        driver.advance(0.5);
    }
    void back()
    {
        stack()->popViewController(true);
        driver.advance(0.5);
        ProgressHUD::dismiss();
    }
    static std::string failureShown()
    {
        auto message = ProgressHUD::currentMessage();
        return message && message->kind() == ProgressHUD::Kind::Failure ? message->text() : "";
    }

    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
};

using VDAdvertismentViewControllerTest = VDWebPageViewControllerTest;
using VDLoadH5FileViewControllerTest = VDWebPageViewControllerTest;

TEST_F(VDWebPageViewControllerTest, EachScreenLoadsItsPageUnderItsTitle)
{
    for (const auto& page : pages()) {
        SCOPED_TRACE(page.screen);
        server().clearRequests();
        // A slow page, so that the loading indicator can be seen.
        server().setReply(page.path, { 200, "text/html; charset=utf-8",
                                       "<html><head><title>页面 " + page.path + "</title></head><body>ok</body></html>",
                                       0.2 });
        auto screen = open(page);
        ASSERT_TRUE(screen);
        EXPECT_EQ(driver.top(), screen);
        EXPECT_EQ(driver.topClass(), page.screen);
        EXPECT_EQ(screen->title(), page.title);

        ASSERT_TRUE(screen->webView);
        EXPECT_EQ(screen->webView->frame(), ui::Rect(0, 64, 375, 667 - 64));
        EXPECT_TRUE(screen->webView->isDescendantOf(screen->view().get()));
        EXPECT_EQ(screen->webView->currentURL(), server().url() + "/" + page.path);

        fnd::RunLoop::main().runOnce();
        EXPECT_TRUE(driver.hud().shown);
        if (page.blockingSpinner) {
            EXPECT_TRUE(ProgressHUD::HUDForView(*screen->view()));
        } else {
            ASSERT_TRUE(ProgressHUD::currentMessage());
            EXPECT_EQ(ProgressHUD::currentMessage()->kind(), ProgressHUD::Kind::Loading);
            EXPECT_EQ(ProgressHUD::currentMessage()->text(), "");
        }

        finish();
        EXPECT_FALSE(driver.hud().shown);
        EXPECT_EQ(screen->webView->pageTitle(), "页面 " + page.path);
        EXPECT_TRUE(driver.sees(page.title));
        // Asked for once, as a plain page: no token.
        auto asked = server().requestsTo(page.path);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].rawQuery, "");
        back();
    }
}

TEST_F(VDWebPageViewControllerTest, TheServedPagesLoad)
{
    for (const auto& page : pages()) {
        SCOPED_TRACE(page.screen);
        auto screen = open(page);
        finish();
        EXPECT_EQ(screen->webView->statusCode(), 200);
        EXPECT_FALSE(screen->webView->pageTitle().empty());
        EXPECT_EQ(failureShown(), "");
        back();
    }
}

TEST_F(VDWebPageViewControllerTest, AFailedLoadShowsTheFailureMessage)
{
    struct Failure {
        const char* what;
        std::function<void(devserver::DevServer&, const Page&)> arrange;
        // The address the screens with a caller-given address get; "" keeps the served one.
        std::string givenUrl;
    };
    const std::vector<Failure> failures {
        { "page not found",
          [](devserver::DevServer& s, const Page& p) { s.setReply(p.path, { 404, "text/html", "<title>Not Found</title>" }); },
          "" },
        { "server unreachable",
          [](devserver::DevServer&, const Page&) { fnd::Settings::shared().api_host = refusedUrl(); },
          refusedUrl() + "/h5/page.html" },
        { "file address", nullptr, "file:///etc/passwd" },
        { "script address", nullptr, "javascript:alert(document.cookie)" },
        { "other app's address", nullptr, "weixin://dl/moments" },
    };
    const std::string apiHost = fnd::Settings::shared().api_host;
    for (const auto& failure : failures) {
        for (const auto& page : pages()) {
            const bool givenAddress = page.path == "h5/xieyi.html" || page.path == "h5/banner1.html";
            if (!failure.arrange && !givenAddress)
                continue;   // the fixed pages always name the API host over http
            SCOPED_TRACE(std::string(failure.what) + " on " + page.screen);
            fnd::Settings::shared().api_host = apiHost;
            server().clearReplies();
            if (failure.arrange)
                failure.arrange(server(), page);
            auto make = page.make;
            Page changed = page;
            if (givenAddress && !failure.givenUrl.empty()) {
                changed.make = [make, url = failure.givenUrl](const std::string& serverUrl) {
                    auto s = make(serverUrl);
                    if (auto h5 = std::dynamic_pointer_cast<VDLoadH5FileViewController>(s))
                        h5->urlStr = url;
                    if (auto ad = std::dynamic_pointer_cast<VDAdvertismentViewController>(s))
                        ad->jumpUrl = url;
                    return s;
                };
            }
            auto screen = open(changed);
            finish();
            EXPECT_EQ(failureShown(), "加载失败");
            EXPECT_NE(driver.hud().text.find("加载失败"), std::string::npos) << driver.hud().text;
            // No spinner is left behind to block the screen.
            EXPECT_FALSE(ProgressHUD::HUDForView(*screen->view()));
            EXPECT_EQ(driver.top(), screen);
            // The message goes by itself and the user can leave.
            driver.advance(ProgressHUD::displayDuration("加载失败") + 0.1);
            EXPECT_FALSE(driver.hud().shown);
            back();
        }
    }
    fnd::Settings::shared().api_host = apiHost;
}

TEST_F(VDWebPageViewControllerTest, OfflineTheFixedPagesAlertAndLoadNothingUntilTheNetworkIsBack)
{
    for (const auto& page : pages()) {
        if (!page.checksNetwork)
            continue;
        SCOPED_TRACE(page.screen);
        server().clearRequests();
        vt::AppHarness::setNetwork("none");
        driver.settle();
        ASSERT_EQ(AppDelegate::shared()->netState, std::optional<std::string>("0"));

        auto screen = open(page);
        finish();
        auto alerts = driver.alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].title, "温馨提示");
        EXPECT_EQ(alerts[0].message, "暂无可用网络，请检查后重试！");
        EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "知道了" });
        EXPECT_EQ(ui::AlertView::topAlert()->tag(), 0);
        EXPECT_FALSE(screen->webView);
        EXPECT_EQ(screen->title(), page.title);
        EXPECT_FALSE(driver.hud().shown);
        driver.tapAlertButton("知道了");
        EXPECT_TRUE(driver.alerts().empty());
        EXPECT_TRUE(server().requestsTo(page.path).empty());
        back();

        vt::AppHarness::setNetwork("wifi");
        driver.settle();
        auto again = open(page);
        finish();
        ASSERT_TRUE(again->webView);
        EXPECT_EQ(again->webView->statusCode(), 200);
        EXPECT_EQ(server().requestsTo(page.path).size(), 1u);
        back();
    }
}

TEST_F(VDAdvertismentViewControllerTest, ABannerMayPointAtAPageOfTheWebHost)
{
    Page banner = pages()[1];
    banner.make = [](const std::string&) {
        auto s = std::make_shared<VDAdvertismentViewController>();
        s->jumpUrl = fnd::Settings::shared().web_host + "/news/21";
        return s;
    };
    auto screen = open(banner);
    finish();
    EXPECT_EQ(screen->webView->statusCode(), 200);
    EXPECT_EQ(screen->title(), "活动");
    EXPECT_EQ(server().requestsTo("news/21").size(), 1u);
    EXPECT_EQ(failureShown(), "");
}

TEST_F(VDAdvertismentViewControllerTest, ABannerPageTriesEvenOfflineAndReportsTheFailure)
{
    const Page banner = pages()[1];
    vt::AppHarness::setNetwork("none");
    driver.settle();
    // With no network nothing answers.
    server().stop();
    auto screen = open(banner);
    finish();
    EXPECT_TRUE(driver.alerts().empty());
    ASSERT_TRUE(screen->webView);
    EXPECT_EQ(failureShown(), "加载失败");
}

TEST_F(VDLoadH5FileViewControllerTest, AnAgreementWithoutATitleShowsNone)
{
    Page page = pages()[0];
    page.make = [](const std::string& url) {
        auto s = std::make_shared<VDLoadH5FileViewController>();
        s->urlStr = url + "/h5/xieyi.html";
        return s;
    };
    auto screen = open(page);
    finish();
    EXPECT_EQ(screen->title(), "");
    EXPECT_FALSE(driver.sees("视频录制协议"));
    EXPECT_EQ(screen->webView->statusCode(), 200);
}

TEST_F(VDWebPageViewControllerTest, LeavingReleasesTheScreenAndItsWebView)
{
    for (const auto& page : pages()) {
        SCOPED_TRACE(page.screen);
        std::weak_ptr<VDWebPageViewController> screen = open(page);
        finish();
        std::weak_ptr<ui::WebView> web = screen.lock()->webView;
        back();
        driver.settle();
        EXPECT_TRUE(screen.expired());
        EXPECT_TRUE(web.expired());
    }
}

}
