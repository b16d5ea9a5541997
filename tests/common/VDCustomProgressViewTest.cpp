#include "common/VDCustomProgressView.h"

#include "common/ColorAddition.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace {

class VDCustomProgressViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        bar = std::make_shared<VDCustomProgressView>(ui::Rect(10, 20, 200, 40));
    }
    void TearDown() override
    {
        bar.reset();
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::SystemClock>());
    }
    void advance(double seconds) { fnd::RunLoop::main().advance(seconds); }
    std::string bubble() const { return bar->numberMark()->titleForState(ui::ControlState::Normal).value_or(""); }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<VDCustomProgressView> bar;
};

}

TEST_F(VDCustomProgressViewTest, IsBuiltWithATrackAnEmptyFillAndAZeroBubble)
{
    EXPECT_EQ(bar->backgroundColor(), ui::Color::white());
    EXPECT_EQ(bubble(), "0分");
    EXPECT_EQ(bar->numberMark()->titleColorForState(ui::ControlState::Normal), colorWithHexString("f14b83"));
    EXPECT_EQ(bar->numberMark()->titleLabel()->font().size, 13);
    EXPECT_FALSE(bar->numberMark()->isEnabled());
    auto background = bar->numberMark()->backgroundImageForState(ui::ControlState::Normal);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->name(), "user_score_bubble");
    EXPECT_EQ(bar->numberMark()->superview(), bar.get());

    const auto& sublayers = bar->layer()->sublayers();
    ASSERT_EQ(sublayers.size(), 3u);   // the bubble's gradient, the track, the fill
    EXPECT_EQ(sublayers[0]->mask(), bar->numberMark()->layer());
    EXPECT_EQ(sublayers[1]->frame, (ui::Rect { 0, 25, 200, 10 }));
    EXPECT_EQ(sublayers[1]->backgroundColor, colorWithHexString("dddddd"));
    EXPECT_EQ(sublayers[2], bar->gradientLayer());
    EXPECT_EQ(bar->gradientLayer()->frame, (ui::Rect { 0, 25, 200, 10 }));
    EXPECT_EQ(bar->gradientLayer()->mask(), bar->maskLayer());
    EXPECT_EQ(bar->gradientLayer()->locations, (std::vector<double> { 0.1, 0.3, 0.5, 0.7, 1 }));
    EXPECT_EQ(bar->gradientLayer()->colors.size(), 5u);
    EXPECT_EQ(bar->gradientLayer()->colors[1], bar->gradientLayer()->colors[2]);
    EXPECT_EQ(bar->maskLayer()->frame.width(), 0);
    EXPECT_EQ(bar->maskLayer()->borderWidth, 20);
    EXPECT_EQ(bar->numberPercent(), 0);
    EXPECT_FALSE(bar->numberChangeTimer());
}

TEST_F(VDCustomProgressViewTest, TheFillCoversTheScoreAndTheBubbleCountsUpToIt)
{
    struct Case {
        double score;
        double fillWidth;
        const char* firstTick;
        const char* last;
    } cases[] = {
        { 0, 0, "0.0", "0.0" },
        { 100, 200, "10.0", "100.0" },
        { 37.5, 75, "3.8", "37.5" },
        { 3, 6, "1.0", "3.0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        bar = std::make_shared<VDCustomProgressView>(ui::Rect(10, 20, 200, 40));
        bar->setPercent(c.score);
        EXPECT_EQ(bar->percent(), c.score);
        EXPECT_DOUBLE_EQ(bar->maskLayer()->frame.width(), c.fillWidth);
        EXPECT_EQ(bubble(), "0分") << "counting waits for the first tick";
        advance(VDCustomProgressView::countInterval);
        EXPECT_EQ(bubble(), c.firstTick);
        advance(2);
        EXPECT_EQ(bubble(), c.last);
        EXPECT_EQ(bar->numberPercent(), c.score);
        EXPECT_FALSE(bar->numberChangeTimer()) << "the count stops at the score";
    }
}

TEST_F(VDCustomProgressViewTest, TheFillFollowsTheWidthTheBarWasBuiltFor)
{
    bar->setFrame({ 0, 0, 400, 40 });
    bar->setPercent(50, true);
    EXPECT_DOUBLE_EQ(bar->maskLayer()->frame.width(), 100);
    bar->maskLayer()->frame = {};
    bar->circleAnimation();
    EXPECT_EQ(bar->maskLayer()->frame, (ui::Rect { 0, 0, 100, 10 }));
}

TEST_F(VDCustomProgressViewTest, ANewScoreStopsTheCountStillRunning)
{
    bar->setPercent(80);
    advance(0.35);   // three ticks: 24
    auto first = bar->numberChangeTimer();
    ASSERT_TRUE(first);
    bar->setPercent(20);
    EXPECT_FALSE(first->isValid());
    ASSERT_TRUE(bar->numberChangeTimer());
    EXPECT_NE(bar->numberChangeTimer(), first);
    // The bubble already shows more than the new score: it drops to it on the next tick.
    advance(0.1);
    EXPECT_EQ(bubble(), "20.0");
    EXPECT_FALSE(bar->numberChangeTimer());
    advance(2);
    EXPECT_EQ(bubble(), "20.0");
}

TEST_F(VDCustomProgressViewTest, ABarThatGoesAwayStopsItsCount)
{
    bar->setPercent(90);
    auto timer = bar->numberChangeTimer();
    bar.reset();
    EXPECT_FALSE(timer->isValid());
    advance(1);
}
