/*
 * Checks that an overlay built with no canvas shows each comment as a DanmakuLabelView among its
 * own subviews. Scrolling labels glide by view animations that move on the main run loop's virtual
 * clock. The fixture runs background jobs and their continuations at once, and the test player
 * supplies the play time. Each test advances the loop to fire ticks and move animations, then
 * reads label frames, alpha and presentation values.
 */
#include "DanmakuTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuLabelView.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuView.h"

#include <gtest/gtest.h>

using namespace danmakutest;

namespace {

using Player = ClockPlayer;

// The overlay drawing onto itself: comments become label subviews that glide with view
// animations on the run loop's clock.
class ViewCanvasTest : public testing::Test {
protected:
    ViewCanvasTest()
    {
        // Each test gets an empty main run loop on a virtual clock, so timers and animations move
        // only when the test advances it.
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(clock);
        // The job and its main-thread continuation run on the spot, so the sources are installed
        // by the time prepareDanmakuSources returns.
        view->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
        view->setDelegate(player);
    }
    ~ViewCanvasTest() override
    {
        view.reset();
        fnd::RunLoop::main().reset();
    }

    std::vector<std::shared_ptr<DanmakuLabelView>> labels() const
    {
        std::vector<std::shared_ptr<DanmakuLabelView>> out;
        for (auto& subview : view->subviews())
            if (auto label = std::dynamic_pointer_cast<DanmakuLabelView>(subview))
                out.push_back(label);
        return out;
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    // 10 points per character: "0123456789" is 100 wide and "mine" is 40.
    DanmakuFixedWidthMeasurer measurer { 10 };
    std::shared_ptr<DanmakuView> view = std::make_shared<DanmakuView>(
        ui::Rect { 0, 30, 375, 300 }, std::make_shared<DanmakuConfiguration>(playerConfiguration(5)), nullptr, &measurer);
    std::shared_ptr<Player> player = std::make_shared<Player>();
};

TEST_F(ViewCanvasTest, CommentsAreLabelSubviewsThatGlideLeft)
{
    view->prepareDanmakuSources({ DanmakuSource::createWithP("10000,0,0,ff0000,1", "0123456789"),
                                  DanmakuSource::createWithP("10000,1,1,fe4b83,0111", "mine") });
    player->playTime = 10;
    view->start();
    auto shown = labels();
    ASSERT_EQ(shown.size(), 2u);
    auto scrolling = shown[0];
    EXPECT_EQ(scrolling->text(), "0123456789");
    EXPECT_EQ(scrolling->font(), ui::Font::system(14));
    EXPECT_EQ(scrolling->textColor().hex(), "ff0000");
    EXPECT_EQ(scrolling->frame(), (ui::Rect { 375, 0, 100, 25 }));
    EXPECT_EQ(shown[1]->text(), "mine");
    // A fixed comment is centred: (375 - 40) / 2 = 167.5.
    EXPECT_DOUBLE_EQ(shown[1]->frame().x(), (375 - 40) / 2.0);
    EXPECT_EQ(shown[1]->alpha(), 0) << "a fixed comment waits for its time";

    fnd::RunLoop::main().advance(0.5);   // second tick: the glide starts
    EXPECT_TRUE(scrolling->hasAnimations());
    EXPECT_EQ(scrolling->frame().x(), -100) << "the model value is the end of the glide";
    EXPECT_EQ(shown[1]->alpha(), 1);
    fnd::RunLoop::main().advance(2.25);
    double x = scrolling->presentation().frame.x();
    // The glide covers 375 + 100 = 475 points over the 4.5 s left of the 5 s duration after the
    // first tick, so at 2.25 s x is about 375 - 237.5 = 137.5.
    EXPECT_NEAR(x, 375 - 475 * (2.25 / 4.5), 1.0);

    view->pause();
    EXPECT_FALSE(scrolling->hasAnimations());
    // Pause removes the animation and leaves the model frame one point left of the last
    // presentation value; after that the clock moves nothing.
    EXPECT_NEAR(scrolling->frame().x(), x - 1, 1e-6);
    fnd::RunLoop::main().advance(1.0);
    EXPECT_NEAR(scrolling->presentation().frame.x(), x - 1, 1e-6);

    view->stop();
    EXPECT_TRUE(labels().empty());
    // Stopped labels leave the view, but the renderer keeps both.
    EXPECT_EQ(view->renderer().cachedLabelCount(), 2u);
}

TEST_F(ViewCanvasTest, ExpiredLabelsLeaveAndAreReused)
{
    view->prepareDanmakuSources({ DanmakuSource::createWithP("1000,0,0,ffffff,1", "a"),
                                  DanmakuSource::createWithP("8000,0,0,ffffff,2", "b") });
    player->playTime = 1;
    view->start();
    auto first = labels().at(0);
    player->playTime = 1.5f;   // past "a": it is not admitted again
    // 6 s on is past the 5 s duration, so the label for "a" leaves.
    fnd::RunLoop::main().advance(6);
    EXPECT_TRUE(labels().empty());
    player->playTime = 8;
    fnd::RunLoop::main().advance(0.5);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0], first);
    EXPECT_EQ(labels()[0]->text(), "b");
}

}
