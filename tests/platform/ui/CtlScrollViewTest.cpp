#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

struct Recorder : ScrollViewDelegate {
    std::vector<std::string> events;
    std::vector<Point> offsets;
    std::vector<fnd::RunLoopMode> modes;
    std::function<void(ScrollView&)> onScroll;

    void scrollViewDidScroll(ScrollView& s) override
    {
        events.push_back("scroll");
        offsets.push_back(s.contentOffset());
        modes.push_back(fnd::RunLoop::main().mode());
        if (onScroll)
            onScroll(s);
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    int count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
};

class CtlScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        scroll = std::make_shared<ScrollView>(Rect(0, 0, 375, 667));
        recorder = std::make_shared<Recorder>();
        scroll->delegate = recorder;
    }
    void TearDown() override
    {
        scroll.reset();
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

}

TEST_F(CtlScrollViewTest, CodeSetOffsetReportsInsideTheSetterAndOnlyOnChange)
{
    scroll->setContentSize({ 375, 2000 });
    scroll->setContentOffset({ 0, 120 });
    ASSERT_EQ(recorder->events, std::vector<std::string>({ "scroll" }));
    EXPECT_EQ(recorder->offsets[0], (Point { 0, 120 }));
    scroll->setContentOffset({ 0, 120 });
    EXPECT_EQ(recorder->count("scroll"), 1) << "an unchanged offset is no scroll";
    // Offsets set in code are not clamped.
    scroll->setContentOffset({ 0, -61 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, -61 }));
}

TEST_F(CtlScrollViewTest, HandlerThatPinsTheOffsetRunsAgainOnceAndStops)
{
    scroll->setContentSize({ 375, 2000 });
    const double pin = 300;
    recorder->onScroll = [&](ScrollView& s) {
        if (s.contentOffset().y > pin)
            s.setContentOffset({ 0, pin });
    };
    scroll->setContentOffset({ 0, 500 });
    EXPECT_EQ(scroll->contentOffset().y, pin);
    EXPECT_EQ(recorder->offsets, std::vector<Point>({ { 0, 500 }, { 0, pin } }));
}

TEST_F(CtlScrollViewTest, DragRunsInTrackingModeAndBouncesBackOnTheClock)
{
    scroll->setContentSize({ 375, 2000 });
    int defaultTicks = 0;
    auto timer = fnd::Timer::scheduled(0.01, true, [&](fnd::Timer&) { ++defaultTicks; });
    scroll->userDrag({ 0, 100 });   // finger down at the top: pulled past the top
    EXPECT_EQ(loop.mode(), fnd::RunLoopMode::Default);
    for (auto mode : recorder->modes)
        EXPECT_EQ(mode, fnd::RunLoopMode::Tracking);
    EXPECT_EQ(recorder->offsets.back(), (Point { 0, -100 }));
    EXPECT_EQ(recorder->events.front(), "willBeginDragging");
    EXPECT_EQ(recorder->count("didEndDragging(decelerate)"), 1);
    EXPECT_TRUE(scroll->isDecelerating());

    loop.advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));
    EXPECT_EQ(recorder->count("didEndDecelerating"), 1);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(defaultTicks, 0);
    timer->invalidate();
}

TEST_F(CtlScrollViewTest, DragWithinContentStopsWhereTheFingerLeft)
{
    scroll->setContentSize({ 375, 2000 });
    scroll->userDrag({ 0, -250 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 250 }));
    EXPECT_EQ(recorder->count("didEndDragging"), 1);
    loop.advance(1);
    EXPECT_EQ(recorder->count("didEndDecelerating"), 0);
}

TEST_F(CtlScrollViewTest, WithoutBounceTheDragStopsAtTheEdges)
{
    scroll->setContentSize({ 375, 1000 });
    scroll->bounces = false;
    scroll->userDrag({ 0, 80 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));
    scroll->userDrag({ 0, -5000 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 1000 - 667 }));
}

TEST_F(CtlScrollViewTest, PagingSettlesOnAPageAndEndsDeceleratingOnce)
{
    struct Case {
        double fingerX;
        double velocityX;
        double page;
    } cases[] = {
        { -200, 0, 1 },      // past half a page: next page
        { -150, 0, 0 },      // under half: back
        { -60, -800, 1 },    // short flick to the left: next page
        { -1000, 0, 2 },     // last page is the limit... and past it bounces back
        { -2000, 0, 2 },
        { 100, 0, 0 },       // pulled right of the first page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fingerX);
        scroll->pagingEnabled = true;
        scroll->setContentSize({ 3 * 375, 667 });
        scroll->setContentOffset({ 0, 0 });
        recorder->events.clear();
        scroll->userDrag({ c.fingerX, 0 }, { c.velocityX, 0 });
        loop.advance(0.5);
        EXPECT_EQ(scroll->contentOffset(), (Point { c.page * 375, 0 }));
        EXPECT_EQ(recorder->count("didEndDecelerating"), 1);
        EXPECT_EQ(recorder->count("willBeginDragging"), 1);
    }
}

TEST_F(CtlScrollViewTest, AnimatedOffsetReportsEveryStepAndEndsOnTarget)
{
    scroll->setContentSize({ 3 * 375, 667 });
    scroll->setContentOffset({ 375, 0 }, true);
    EXPECT_EQ(recorder->count("scroll"), 0);
    loop.advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point { 375, 0 }));
    EXPECT_GT(recorder->count("scroll"), 3);
    EXPECT_EQ(recorder->count("didEndScrollingAnimation"), 1);
    EXPECT_EQ(recorder->count("didEndDecelerating"), 0);
}

TEST_F(CtlScrollViewTest, ObserversHearBeforeTheDelegateAndCanLeave)
{
    scroll->setContentSize({ 375, 2000 });
    std::vector<std::string> order;
    int token = scroll->addObserver([&](ScrollView&, ScrollView::Event e) {
        if (e == ScrollView::Event::DidScroll)
            order.push_back("observer");
    });
    recorder->onScroll = [&](ScrollView&) { order.push_back("delegate"); };
    scroll->setContentOffset({ 0, 10 });
    scroll->removeObserver(token);
    scroll->setContentOffset({ 0, 20 });
    EXPECT_EQ(order, std::vector<std::string>({ "observer", "delegate", "delegate" }));
}

TEST_F(CtlScrollViewTest, DisabledScrollingIgnoresDrags)
{
    scroll->setContentSize({ 375, 2000 });
    scroll->setScrollEnabled(false);
    scroll->userDrag({ 0, -300 });
    EXPECT_EQ(scroll->contentOffset(), (Point { 0, 0 }));
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(CtlScrollViewTest, FingerDragThroughTheWindowScrollsTheContent)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 375, 667));
    window->addSubview(scroll);
    scroll->setContentSize({ 375, 2000 });
    window->sendPan({ 200, 500 }, { 200, 200 });
    EXPECT_EQ(recorder->count("willBeginDragging"), 1);
    EXPECT_EQ(recorder->count("didEndDragging") + recorder->count("didEndDragging(decelerate)"), 1);
    EXPECT_GT(scroll->contentOffset().y, 250);
    EXPECT_EQ(loop.mode(), fnd::RunLoopMode::Default);
    loop.advance(1);
    EXPECT_LE(scroll->contentOffset().y, 2000 - 667);
    EXPECT_GE(scroll->contentOffset().y, 0);
}
