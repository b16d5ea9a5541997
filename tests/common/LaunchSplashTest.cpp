#include "common/LaunchSplash.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

// A host as the home screen and the chooser are: fields of its own, the splash on the window.
struct Host {
    std::shared_ptr<ui::ImageView> animationImg;
    std::shared_ptr<TOVCurveProgressView> progressView;
    std::shared_ptr<ui::Button> passButton;
    std::shared_ptr<fnd::Timer> timer1;
    int ticks = 0;
    void launchTimeRun()
    {
        ++ticks;
        LaunchSplash::tick(timer1, progressView, passButton, animationImg);
    }
    void passButtonClick(ui::Control&) { LaunchSplash::skip(timer1, progressView, passButton, animationImg); }
};

}

class LaunchSplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        host = std::make_shared<Host>();
        LaunchSplash::show(*window, host, &Host::launchTimeRun, &Host::passButtonClick, "", host->animationImg,
                           host->progressView, host->passButton, host->timer1);
    }
    void TearDown() override
    {
        host.reset();
        window.reset();
        fnd::RunLoop::main().reset();
    }
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Host> host;
};

TEST_F(LaunchSplashTest, PartsLieOnTheContainerInOrderWithTheHostsFieldNames)
{
    const auto& parts = window->subviews();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], host->animationImg);
    EXPECT_EQ(parts[1], host->progressView);
    EXPECT_EQ(parts[2], host->passButton);
    EXPECT_EQ(host->animationImg->frame(), ui::Rect(0, 0, 375, 667));
    EXPECT_EQ(host->animationImg->image()->name(), "launch.jpg");
    EXPECT_TRUE(host->animationImg->isUserInteractionEnabled());
    EXPECT_EQ(host->passButton->frame(), ui::Rect(375 - 70, 25, 50, 50));
    EXPECT_EQ(host->passButton->currentTitle(), "跳过");
    EXPECT_EQ(host->progressView->progressLineWidth(), 2);
    EXPECT_EQ(host->progressView->progressColor(), ui::Color::white());
    EXPECT_EQ(window->viewWithAccessibilityIdentifier("passButton"), host->passButton);
    EXPECT_EQ(window->viewWithAccessibilityIdentifier("animationImg"), host->animationImg);
}

TEST_F(LaunchSplashTest, ClosesOnTheTwentySixthTickAndHoldsTheHostWeakly)
{
    auto& loop = fnd::RunLoop::main();
    loop.advance(2.55);
    EXPECT_EQ(host->ticks, 25);
    EXPECT_TRUE(host->timer1);
    loop.advance(0.1);
    EXPECT_EQ(host->ticks, 26);
    EXPECT_FALSE(host->timer1);
    EXPECT_FALSE(host->progressView);
    EXPECT_EQ(window->subviews().size(), 1u);
    loop.advance(0.55);
    loop.runOnce();
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(LaunchSplashTest, TimerStopsWhenTheHostGoesAway)
{
    auto& loop = fnd::RunLoop::main();
    loop.advance(0.35);
    std::weak_ptr<fnd::Timer> timer = host->timer1;
    std::weak_ptr<Host> gone = host;
    host.reset();
    EXPECT_TRUE(gone.expired());
    loop.advance(0.2);
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
}
