#include "platform/testing/ScriptRunner.h"
#include "SmallApp.h"

#include "devserver/DevServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using smallapp::GuideScreen;
using smallapp::SmallApp;
using vt::DriverError;
using vt::ScriptRunner;

// A screen that hides the navigation bar and draws its own way back, as the video screen does.
class BarlessScreen : public ui::ViewController {
public:
    const char* className() const override { return "BarlessScreen"; }
    int backTaps = 0;
    std::shared_ptr<ui::Button> backButton;

    void viewDidLoad() override
    {
        backButton = std::make_shared<ui::Button>(ui::Rect(8, 20, 35, 35));
        backButton->setAccessibilityIdentifier("backButton");
        backButton->addAction([this](ui::Control&) {
            ++backTaps;
            navigationController()->popViewController(true);
        }, ui::ControlEvent::TouchUpInside);
        view()->addSubview(backButton);
    }
    void viewWillAppear(bool animated) override
    {
        ui::ViewController::viewWillAppear(animated);
        navigationController()->setNavigationBarHidden(true, animated);
    }
    void viewWillDisappear(bool animated) override
    {
        ui::ViewController::viewWillDisappear(animated);
        navigationController()->setNavigationBarHidden(false, animated);
    }
};

// A list that ends editing when touched, as a form's does: it takes every touch that reaches it.
template<class List>
class EndsEditingOnTouch : public List {
public:
    using List::List;
    void touchesBegan(const std::vector<ui::Touch>&) override { this->endEditing(true); }
};

// The guide of the small app with what the checks need on it: a submit button that starts
// disabled, one that asks the server something, a field that fills in later.
class ScriptRunnerChecksTest : public ::testing::Test {
protected:
    vt::AppHarness harness { smallapp::smallApp() };
    vt::Driver& driver = harness.driver();
    std::ostringstream out;
    http::HttpClient client;
    std::shared_ptr<ui::Button> submit;
    int submits = 0;

    void SetUp() override
    {
        driver.advance(1.0);   // the guide's cover goes
        auto& root = *guide()->view();
        submit = std::make_shared<ui::Button>(ui::Rect(20, 220, 150, 40));
        submit->setTitle("提交申请");
        submit->setAccessibilityIdentifier("submitButton");
        submit->setEnabled(false);
        submit->addAction([this](ui::Control&) { ++submits; }, ui::ControlEvent::TouchUpInside);
        root.addSubview(submit);

        auto fetch = std::make_shared<ui::Button>(ui::Rect(200, 220, 150, 40));
        fetch->setTitle("Fetch");
        fetch->addAction([this](ui::Control&) {
            client.getRaw(harness.server().url() + "/user/getVersion?v=1", [](int, std::string, std::string, auto) { });
        }, ui::ControlEvent::TouchUpInside);
        root.addSubview(fetch);
    }

    std::shared_ptr<GuideScreen> guide() { return SmallApp::guide.lock(); }

    int play(const std::string& script)
    {
        out.str("");
        ScriptRunner runner(harness, out);
        std::istringstream in(script);
        return runner.run(in);
    }

    // Shows `text` in a label `seconds` from now.
    void showLater(const std::string& text, double seconds)
    {
        std::weak_ptr<GuideScreen> weak = guide();
        fnd::RunLoop::main().after(seconds, [weak, text] {
            if (auto screen = weak.lock()) {
                auto label = std::make_shared<ui::Label>(ui::Rect(20, 300, 300, 30));
                label->setText(text);
                screen->view()->addSubview(label);
            }
        });
    }
};

TEST_F(ScriptRunnerChecksTest, ATapOnADisabledControlFailsNamingItAndTheStateCanBeExpected)
{
    for (const std::string target : { "提交申请", "#submitButton" }) {
        try {
            driver.tap(target);
            ADD_FAILURE() << "a tap on the disabled " << target << " passed";
        } catch (const DriverError& error) {
            EXPECT_NE(std::string(error.what()).find("#submitButton \"提交申请\" is disabled"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(submits, 0);
    EXPECT_FALSE(driver.isEnabled("提交申请"));
    EXPECT_THROW(driver.isEnabled("page 1"), DriverError) << "a label is neither enabled nor disabled";

    EXPECT_EQ(play("expect-disabled 提交申请\nexpect-enabled Go\n"), 0) << out.str();
    EXPECT_EQ(play("tap 提交申请\n"), 1);
    EXPECT_NE(out.str().find("FAILED: cannot tap: Button #submitButton \"提交申请\" is disabled"), std::string::npos) << out.str();
    EXPECT_EQ(play("expect-enabled #submitButton\n"), 1);
    EXPECT_NE(out.str().find("FAILED: expected \"#submitButton\" to be enabled on GuideScreen, it is disabled"), std::string::npos)
        << out.str();
    EXPECT_EQ(play("expect-enabled \"page 1\"\n"), 1);
    EXPECT_NE(out.str().find("is not a control"), std::string::npos) << out.str();

    submit->setEnabled(true);
    EXPECT_EQ(play("expect-enabled 提交申请\ntap 提交申请\nexpect-disabled 提交申请\n"), 1);
    EXPECT_EQ(submits, 1);
    EXPECT_NE(out.str().find("FAILED: expected \"提交申请\" to be disabled on GuideScreen, it is enabled"), std::string::npos)
        << out.str();
}

TEST_F(ScriptRunnerChecksTest, ATapOnADisabledControlFailsWhateverAroundItTakesTheTouch)
{
    // A list takes a touch its disabled button passes on; the step did nothing all the same.
    const std::vector<std::shared_ptr<ui::ScrollView>> lists {
        std::make_shared<EndsEditingOnTouch<ui::ScrollView>>(ui::Rect(0, 380, 375, 200)),
        std::make_shared<EndsEditingOnTouch<ui::TableView>>(ui::Rect(0, 380, 375, 200), ui::TableViewStyle::Grouped),
    };
    for (const auto& list : lists) {
        list->setContentSize({ 375, 600 });
        auto done = std::make_shared<ui::Button>(ui::Rect(18, 100, 300, 40));
        done->setTitle("完成");
        done->setAccessibilityIdentifier("commitButton");
        done->setEnabled(false);
        int taps = 0;
        done->addAction([&taps](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
        list->addSubview(done);
        guide()->view()->addSubview(list);
        for (const std::string target : { "完成", "#commitButton" }) {
            EXPECT_EQ(play("tap " + target + "\n"), 1) << list->className() << " " << target;
            EXPECT_NE(out.str().find("FAILED: cannot tap: Button #commitButton \"完成\" is disabled"), std::string::npos)
                << out.str();
        }
        done->setEnabled(true);
        EXPECT_EQ(play("tap 完成\n"), 0) << out.str();
        EXPECT_EQ(taps, 1);
        list->removeFromSuperview();
    }
}

TEST_F(ScriptRunnerChecksTest, BackIsRefusedUnderAWindowWideOverlayAsATapIs)
{
    auto nav = guide()->navigationController();
    auto* window = driver.window();
    auto cover = [&] { return outside::ProgressHUD::showHUDAddedTo(std::static_pointer_cast<ui::View>(window->shared_from_this())); };
    auto refused = [&](const std::string& what) {
        EXPECT_EQ(play("back\n"), 1) << what;
        EXPECT_NE(out.str().find("FAILED: cannot "), std::string::npos) << what << "\n" << out.str();
        EXPECT_NE(out.str().find("is covered by ProgressHUD (0,0,375,667)"), std::string::npos) << what << "\n" << out.str();
    };

    // The navigation bar's back control.
    nav->pushViewController(std::make_shared<ui::ViewController>(), true);
    driver.waitForTransitions();
    auto hud = cover();
    refused("the bar's back");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(play("tap Go\n"), 1) << "a tap is refused the same way";
    hud->removeFromSuperview();
    EXPECT_EQ(play("back\nexpect-screen GuideScreen\n"), 0) << out.str();

    // The screen's own back button.
    auto barless = std::make_shared<BarlessScreen>();
    nav->pushViewController(barless, true);
    driver.waitForTransitions();
    hud = cover();
    refused("the screen's own back button");
    EXPECT_EQ(barless->backTaps, 0);
    EXPECT_EQ(driver.topClass(), "BarlessScreen");

    // The swipe back.
    barless->backButton->setHidden(true);
    refused("the swipe back");
    EXPECT_THROW(driver.swipeBack(), DriverError);
    EXPECT_EQ(driver.topClass(), "BarlessScreen");
    hud->removeFromSuperview();

    // A blocking progress over the navigation stack, bar included, holds the swipe as well.
    hud = outside::ProgressHUD::showHUDAddedTo(nav->view());
    refused("the swipe back under the stack's progress");
    EXPECT_EQ(driver.topClass(), "BarlessScreen");
    hud->removeFromSuperview();
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(driver.topClass(), "GuideScreen");
}

TEST_F(ScriptRunnerChecksTest, WaitForMovesTheClockUntilTheTextShowsOrFailsWithTheScreenPath)
{
    showLater("发送成功", 0.6);
    EXPECT_EQ(play("wait-for 发送成功\nexpect 发送成功\n"), 0) << out.str();
    EXPECT_NE(out.str().find("(waited 0.6 s for \"发送成功\")"), std::string::npos) << out.str();
    EXPECT_EQ(play("wait-for 发送成功\n"), 0) << "already showing: no wait";
    EXPECT_EQ(out.str().find("(waited"), std::string::npos) << out.str();

    showLater("later", 3);
    EXPECT_EQ(play("wait-for later 2\n"), 1);
    EXPECT_NE(out.str().find("FAILED: \"later\" did not show within 2 s; the screen is NavigationController > GuideScreen"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(play("wait-for later\n"), 0) << "the default is 5 s\n" << out.str();
}

TEST_F(ScriptRunnerChecksTest, WaitForSettlesRepliesOnTheWay)
{
    // A reply, then a moment later the text: as a screen that reacts to its reply after a delay.
    client.getRaw(harness.server().url() + "/user/getVersion?v=1", [this](int, std::string, std::string, auto) {
        showLater("已更新", 0.6);
    });
    EXPECT_EQ(play("wait-for 已更新 1\n"), 0) << out.str();
}

TEST_F(ScriptRunnerChecksTest, WaitForScreenWaitsForTheScreenToArrive)
{
    auto nav = guide()->navigationController();
    fnd::RunLoop::main().after(0.6, [nav] { nav->pushViewController(std::make_shared<BarlessScreen>(), true); });
    EXPECT_EQ(play("wait-for-screen BarlessScreen\n"), 0) << out.str();
    EXPECT_FALSE(nav->isTransitioning()) << "arrived, not on its way";
    EXPECT_EQ(play("wait-for-screen OtherScreen 0.5\n"), 1);
    EXPECT_NE(out.str().find("FAILED: screen OtherScreen did not show within 0.5 s; the screen is NavigationController > "
                             "BarlessScreen"),
              std::string::npos)
        << out.str();
}

TEST_F(ScriptRunnerChecksTest, BackUsesTheScreensOwnBackButtonWhenTheBarIsHidden)
{
    auto nav = guide()->navigationController();
    auto barless = std::make_shared<BarlessScreen>();
    nav->pushViewController(barless, true);
    EXPECT_EQ(play("back\nexpect-screen GuideScreen\n"), 0) << out.str();
    EXPECT_EQ(barless->backTaps, 1);

    // Without a button of its own the swipe back is what is left.
    auto bare = std::make_shared<BarlessScreen>();
    nav->pushViewController(bare, true);
    driver.waitForTransitions();
    bare->backButton->setHidden(true);
    EXPECT_TRUE(driver.back());
    EXPECT_EQ(bare->backTaps, 0);
    EXPECT_EQ(driver.topClass(), "GuideScreen");
}

TEST_F(ScriptRunnerChecksTest, AMarkLimitsRequestExpectationsToWhatCameAfterIt)
{
    EXPECT_EQ(play("tap Fetch\n"
                   "expect-count user/getVersion 1\n"
                   "mark\n"
                   "expect-count user/getVersion 0\n"
                   "tap Fetch\n"
                   "expect-count user/getVersion 1\n"
                   "expect-request user/getVersion\n"
                   "mark\n"
                   "expect-request user/getVersion\n"),
              1);
    EXPECT_NE(out.str().find("FAILED: the server received no request to \"user/getVersion\" since the mark"), std::string::npos)
        << out.str();
    EXPECT_EQ(play("mark\nexpect-count user/getVersion 0\nexpect-count user/getVersion 2\n"), 1);
    EXPECT_NE(out.str().find("FAILED: the server received 0 requests to \"user/getVersion\" since the mark, not 2"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(play("expect-count user/getVersion 2\n"), 0) << "a new script starts without a mark\n" << out.str();
}

TEST_F(ScriptRunnerChecksTest, EveryMalformedLineFailsWithItsOwnUsage)
{
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases {
        { "sheet", "usage: sheet BUTTON" },
        { "sheet 银行卡 extra", "usage: sheet BUTTON" },
        { "alert", "usage: alert BUTTON" },
        { "share", "usage: share success|cancel|fail" },
        { "share maybe", "share answers success, cancel or fail, not \"maybe\"" },
        { "tap", "usage: tap TARGET" },
        { "type #nameTF", "usage: type TARGET TEXT" },
        { "paste #nameTF", "usage: paste TARGET TEXT" },
        { "clear", "usage: clear TARGET" },
        { "delete #nameTF", "usage: delete TARGET N" },
        { "swipe", "usage: swipe left|right|up|down [TARGET]" },
        { "wait", "usage: wait SECONDS" },
        { "wait-for", "usage: wait-for TEXT [SECONDS]" },
        { "wait-for a 1 2", "usage: wait-for TEXT [SECONDS]" },
        { "wait-for a soon", "wait-for needs a number of seconds, not \"soon\"" },
        { "wait-for-screen", "usage: wait-for-screen CLASS [SECONDS]" },
        { "settle now", "usage: settle" },
        { "back now", "usage: back" },
        { "pick", "usage: pick FILE" },
        { "expect", "usage: expect TEXT" },
        { "expect-not", "usage: expect-not TEXT" },
        { "expect-placeholder", "usage: expect-placeholder TEXT" },
        { "expect-screen", "usage: expect-screen CLASS" },
        { "expect-enabled", "usage: expect-enabled TARGET" },
        { "expect-disabled a b", "usage: expect-disabled TARGET" },
        { "expect-request", "usage: expect-request PATH-PREFIX" },
        { "expect-count user/", "usage: expect-count PATH-PREFIX N" },
        { "mark now", "usage: mark" },
        { "reply user/getVersion", "usage: reply PATH JSON-FILE" },
        { "net", "usage: net wifi|mobile|none" },
        { "print all", "usage: print" },
        { "shot", "usage: shot NAME" },
    };
    for (auto& c : cases) {
        EXPECT_EQ(play(c.line + "\n"), 1) << c.line;
        EXPECT_NE(out.str().find("FAILED: " + c.message + "\n"), std::string::npos) << out.str();
    }
}

}
