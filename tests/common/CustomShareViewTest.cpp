#include "common/CustomShareView.h"

#include "app/AppDelegate.h"
#include "common/XXBasicViewController.h"
#include "platform/outside/ShareClient.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// A host screen's view on a window, on a virtual clock, with a button of its own under the
// panel's dimmed area and the panel built the way hosts build it.
class CustomShareViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        open(375, 667);
    }
    void TearDown() override
    {
        panel.reset();
        host.reset();
        window.reset();
        fnd::RunLoop::main().reset();
    }

    void open(double w, double h)
    {
        chosen.clear();
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, w, h));
        window->makeKeyAndVisible();
        host = std::make_shared<ui::View>(ui::Rect(0, 0, w, h));
        window->addSubview(host);
        hostButton = std::make_shared<ui::Button>(ui::Rect(0, 100, w, 100));
        hostButton->addAction([this](ui::Control&) { ++hostTaps; }, ui::ControlEvent::TouchUpInside);
        host->addSubview(hostButton);
        panel = std::make_shared<CustomShareView>(ui::Rect(0, 0, w, h));
        host->addSubview(panel);
        for (int tag = 0; tag < 5; ++tag)
            panel->targetButton(tag)->addAction([this](ui::Control& sender) {
                chosen.push_back(sender.tag());
                panel->hideShareView();
            }, ui::ControlEvent::TouchUpInside);
    }

    void advance(double seconds)
    {
        fnd::RunLoop::main().advance(seconds);
        fnd::RunLoop::main().runOnce();
    }
    void shown()
    {
        panel->showShareView();
        advance(CustomShareView::animationDuration);
    }
    ui::Point centreOf(const ui::View& view) const
    {
        return view.convertPointTo(view.bounds().center(), nullptr);
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<ui::Button> hostButton;
    std::shared_ptr<CustomShareView> panel;
    int hostTaps = 0;
    std::vector<int> chosen;
};

TEST_F(CustomShareViewTest, ShowDimsTheScreenAndSlidesThePanelUpInThreeTenths)
{
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->bottomView->frame(), ui::Rect(0, 667, 375, 280));
    EXPECT_DOUBLE_EQ(panel->bgButton->alpha(), 0.01);

    panel->showShareView();
    advance(0.15);
    EXPECT_NEAR(panel->bgButton->presentation().alpha, 0.205, 1e-9);
    EXPECT_NEAR(panel->bottomView->presentation().frame.y(), 667 - 140, 1e-9);
    advance(0.15);
    EXPECT_DOUBLE_EQ(panel->bgButton->presentation().alpha, 0.4);
    EXPECT_EQ(panel->bottomView->presentation().frame, ui::Rect(0, 387, 375, 280));
    EXPECT_EQ(panel->bgButton->backgroundColor(), ui::Color::black());
}

// However the panel is closed, it slides down in 0.3 s and then lets touches through to the host.
TEST_F(CustomShareViewTest, ClosingSlidesDownThenNoLongerTakesTouches)
{
    struct Case {
        const char* how;
        std::function<ui::Point(CustomShareView&)> where;
        std::vector<int> chosen;
    };
    const std::vector<Case> cases {
        { "dimmed area", [](CustomShareView&) { return ui::Point { 187, 150 }; }, {} },
        { "cancel", [this](CustomShareView& p) { return centreOf(*p.cancelButton); }, {} },
        { "QQ target", [this](CustomShareView& p) { return centreOf(*p.qqButton); }, { 2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        open(375, 667);
        shown();
        window->sendTap(c.where(*panel));
        EXPECT_EQ(chosen, c.chosen);
        advance(0.15);
        EXPECT_FALSE(panel->isHidden());
        EXPECT_GT(panel->bottomView->presentation().frame.y(), 387);
        EXPECT_LT(panel->bottomView->presentation().frame.y(), 667);
        advance(0.15 + 1e-9);   // the clock's sums of tenths land a hair short of 0.3
        EXPECT_TRUE(panel->isHidden());
        EXPECT_DOUBLE_EQ(panel->bgButton->alpha(), 0.01);
        EXPECT_EQ(panel->bottomView->frame(), ui::Rect(0, 667, 375, 280));

        EXPECT_EQ(window->sendTap({ 187, 150 }), hostButton);
        EXPECT_EQ(hostTaps, 1);
        hostTaps = 0;
    }
}

TEST_F(CustomShareViewTest, ReopenedWhileSlidingDownStaysOpen)
{
    shown();
    panel->hideShareView();
    advance(0.1);
    panel->showShareView();
    advance(0.5);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_DOUBLE_EQ(panel->bgButton->presentation().alpha, 0.4);
    EXPECT_EQ(panel->bottomView->presentation().frame.y(), 387);
    EXPECT_NE(window->sendTap({ 187, 150 }), hostButton);
}

TEST_F(CustomShareViewTest, TargetsMapTagsToTheFiveServices)
{
    struct Target {
        std::shared_ptr<ui::Button> CustomShareView::*field;
        const char* id;
        const char* caption;
        const char* icon;
        const char* service;
    };
    const Target targets[] = {
        { &CustomShareView::wxButton, "wxButton", "微信", "wxlogoimage", "wxsession" },
        { &CustomShareView::pyqButton, "pyqButton", "朋友圈", "pyqlogoimage", "wxtimeline" },
        { &CustomShareView::qqButton, "qqButton", "腾讯QQ", "qqlogoimage", "qq" },
        { &CustomShareView::qqZoneButton, "qqZoneButton", "QQ空间", "qqzonelogoimage", "qzone" },
        { &CustomShareView::xlwbButton, "xlwbButton", "新浪微博", "xlwblogoimage", "sina" },
    };
    shown();
    for (int tag = 0; tag < 5; ++tag) {
        const auto& t = targets[tag];
        SCOPED_TRACE(t.id);
        auto button = (*panel).*(t.field);
        EXPECT_EQ(button->tag(), tag);
        EXPECT_EQ(button->accessibilityIdentifier(), t.id);
        EXPECT_EQ(CustomShareView::shareServiceForTag(tag), std::optional<std::string>(t.service));

        // The icon and the caption sit in the button's cell and a tap on either reaches it.
        std::shared_ptr<ui::ImageView> icon;
        std::shared_ptr<ui::Label> caption;
        for (auto& v : panel->bottomView->subviews()) {
            if (!button->frame().contains(v->center()))
                continue;
            if (auto i = std::dynamic_pointer_cast<ui::ImageView>(v))
                icon = i;
            if (auto l = std::dynamic_pointer_cast<ui::Label>(v))
                caption = l;
        }
        ASSERT_TRUE(icon && caption);
        EXPECT_EQ(icon->image()->name(), t.icon);
        EXPECT_EQ(caption->text(), t.caption);
        EXPECT_EQ(icon->center().y, button->center().y - 15);
        EXPECT_EQ(caption->center().y, button->center().y + 20);
        for (auto* part : { static_cast<ui::View*>(icon.get()), static_cast<ui::View*>(caption.get()) }) {
            chosen.clear();
            panel->showShareView();
            advance(0.3);
            EXPECT_EQ(window->sendTap(centreOf(*part)), button);
            EXPECT_EQ(chosen, std::vector<int>{ tag });
            advance(0.3);
        }
    }
    for (int tag : { -1, 5, 99 })
        EXPECT_EQ(CustomShareView::shareServiceForTag(tag), std::nullopt) << tag;
}

TEST_F(CustomShareViewTest, OnANarrowScreenTheSecondRowHoldsQZoneAndWeibo)
{
    open(320, 568);
    const double cell = 320.0 / 3;
    EXPECT_NEAR(panel->wxButton->width(), 106.67, 0.005);
    const std::vector<std::pair<std::shared_ptr<ui::Button>, ui::Rect>> cells {
        { panel->wxButton, { 0, 65, cell, 80 } },
        { panel->pyqButton, { cell, 65, cell, 80 } },
        { panel->qqButton, { 2 * cell, 65, cell, 80 } },
        { panel->qqZoneButton, { 0, 145, cell, 80 } },
        { panel->xlwbButton, { cell, 145, cell, 80 } },
    };
    for (const auto& [button, frame] : cells) {
        SCOPED_TRACE(button->accessibilityIdentifier());
        EXPECT_NEAR(button->x(), frame.x(), 1e-9);
        EXPECT_EQ(button->y(), frame.y());
        EXPECT_NEAR(button->width(), frame.width(), 1e-9);
        EXPECT_EQ(button->height(), 80);
    }
    EXPECT_EQ(panel->cancelButton->frame(), ui::Rect(0, 235, 320, 45));
    EXPECT_EQ(panel->cancelButton->currentTitle(), "取消");
    shown();
    EXPECT_EQ(panel->bottomView->presentation().frame, ui::Rect(0, 568 - 280, 320, 280));
    // The empty third cell of the second row is panel, not a target.
    chosen.clear();
    window->sendTap(panel->bottomView->convertPointTo({ 2.5 * cell, 185 }, nullptr));
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(panel->isHidden());
}

}

// The panel in a host screen, driven through the screen as a user would: the host shows it from
// its share button and posts to the service of the tapped target 0.25 s after closing it.
namespace {

class ShareHostScreen : public XXBasicViewController {
public:
    const char* className() const override { return "ShareHostScreen"; }
    std::shared_ptr<CustomShareView> shareView;
    int panelsMade = 0;

    void viewDidLoad() override
    {
        XXBasicViewController::viewDidLoad();
        auto share = std::make_shared<ui::Button>(ui::Rect(20, 300, 335, 44));
        share->setTitle("分享");
        share->setAccessibilityIdentifier("shareButton");
        share->addTarget(self<ShareHostScreen>(), &ShareHostScreen::shareButtonClick, ui::ControlEvent::TouchUpInside);
        view()->addSubview(share);
    }

    void shareButtonClick(ui::Control&)
    {
        if (!shareView) {
            ++panelsMade;
            shareView = std::make_shared<CustomShareView>(ui::Screen::main().bounds());
            view()->addSubview(shareView);
            for (int tag = 0; tag < 5; ++tag)
                shareView->targetButton(tag)->addTarget(self<ShareHostScreen>(), &ShareHostScreen::chooseAShareLogoButtonClick,
                                                        ui::ControlEvent::TouchUpInside);
        }
        shareView->showShareView();
    }

    void chooseAShareLogoButtonClick(ui::Control& sender)
    {
        shareView->hideShareView();
        std::weak_ptr<ShareHostScreen> weak = self<ShareHostScreen>();
        const int tag = sender.tag();
        fnd::RunLoop::main().after(0.25, [weak, tag] {
            auto screen = weak.lock();
            auto service = CustomShareView::shareServiceForTag(tag);
            if (!screen || !service)
                return;
            outside::ShareClient::shared().postSNSWithTypes({ *service }, "分享", nullptr, "", std::nullopt, screen, nullptr);
        });
    }
};

vt::AppHarness::Options shareHostApp()
{
    vt::AppHarness::Options options;
    options.launch = [] {
        AppDelegate::setShared(std::make_shared<AppDelegate>());
        auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        AppDelegate::shared()->window = window;
        window->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<ShareHostScreen>()));
        window->makeKeyAndVisible();
    };
    options.shutdown = [] {
        if (auto window = AppDelegate::shared()->window)
            window->setRootViewController(nullptr);
        AppDelegate::shared()->window.reset();
        AppDelegate::setShared(nullptr);
    };
    return options;
}

TEST(CustomShareViewInAHost, EachTargetPostsToItsServiceAfterThePanelCloses)
{
    vt::AppHarness harness(shareHostApp());
    auto& driver = harness.driver();
    auto host = std::dynamic_pointer_cast<ShareHostScreen>(driver.top());
    ASSERT_TRUE(host);
    const std::vector<std::pair<std::string, std::string>> targets {
        { "微信", "wxsession" }, { "朋友圈", "wxtimeline" }, { "腾讯QQ", "qq" }, { "QQ空间", "qzone" }, { "新浪微博", "sina" },
    };
    auto& shares = outside::ShareClient::shared();
    for (const auto& [caption, service] : targets) {
        SCOPED_TRACE(caption);
        EXPECT_FALSE(driver.sees(caption));
        driver.tap("#shareButton");
        driver.advance(0.3);
        EXPECT_TRUE(driver.sees("分享到"));
        // The veil covers the host's own button while the panel is open.
        EXPECT_FALSE(driver.canTap(*driver.find("#shareButton")));

        const size_t before = shares.shares().size();
        // A finger on the caption: the caption lets the touch through to its cell's button.
        auto label = driver.find(caption);
        ASSERT_TRUE(label);
        driver.tapAt(*vt::Driver::touchPoint(*label));
        driver.advance(0.2);
        EXPECT_EQ(shares.shares().size(), before);
        driver.advance(0.06);
        ASSERT_EQ(shares.shares().size(), before + 1);
        EXPECT_EQ(shares.lastShare()->services, std::vector<std::string> { service });
        driver.advance(0.1);
        EXPECT_TRUE(host->shareView->isHidden());
        EXPECT_TRUE(driver.canTap(*driver.find("#shareButton")));
    }
    EXPECT_EQ(host->panelsMade, 1);
}

}
