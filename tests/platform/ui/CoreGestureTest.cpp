#include "CoreUiFixture.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"

using namespace ui;

namespace {

struct Refusing : GestureRecognizerDelegate {
    int asked = 0;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override
    {
        ++asked;
        return false;
    }
};

struct TouchLog : View {
    using View::View;
    std::vector<std::string> log;
    void touchesBegan(const std::vector<Touch>&) override { log.push_back("began"); }
    void touchesMoved(const std::vector<Touch>&) override { log.push_back("moved"); }
    void touchesEnded(const std::vector<Touch>&) override { log.push_back("ended"); }
    void touchesCancelled(const std::vector<Touch>&) override { log.push_back("cancelled"); }
};

}

TEST_F(CoreUiTest, PanReportsStatesTranslationAndVelocity)
{
    auto area = std::make_shared<View>(Rect(0, 100, 375, 200));
    window->addSubview(area);
    auto pan = std::make_shared<PanGestureRecognizer>();
    std::vector<GestureState> states;
    std::vector<Point> translations;
    Point velocity;
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        states.push_back(p.state());
        translations.push_back(p.translationInView(area.get()));
        velocity = p.velocityInView(area.get());
    });
    area->addGestureRecognizer(pan);

    window->sendPan({ 100, 200 }, { 200, 200 }, 10, 0.5);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states[1], GestureState::Changed);
    EXPECT_EQ(states.back(), GestureState::Ended);
    EXPECT_EQ(translations.back(), (Point { 100, 0 }));
    EXPECT_DOUBLE_EQ(velocity.x, 200);   // 100 pt in 0.5 s
    EXPECT_EQ(pan->state(), GestureState::Possible);
}

TEST_F(CoreUiTest, PanTranslationCanBeResetWhileDragging)
{
    auto area = std::make_shared<View>(Rect(0, 0, 375, 667));
    window->addSubview(area);
    auto pan = std::make_shared<PanGestureRecognizer>();
    double moved = 0;
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        moved += p.translationInView(area.get()).x;
        p.setTranslation({ 0, 0 }, area.get());
    });
    area->addGestureRecognizer(pan);
    window->sendPan({ 10, 10 }, { 90, 10 }, 8);
    EXPECT_DOUBLE_EQ(moved, 80);
}

TEST_F(CoreUiTest, DelegateRefusalAndSwipeDirection)
{
    auto area = std::make_shared<TouchLog>(Rect(0, 0, 375, 667));
    window->addSubview(area);
    auto swipe = std::make_shared<SwipeGestureRecognizer>();
    swipe->direction = SwipeDirection::Left;
    int swipes = 0;
    swipe->addAction([&](GestureRecognizer&) { ++swipes; });
    area->addGestureRecognizer(swipe);

    window->sendPan({ 300, 300 }, { 350, 300 });   // rightwards: not this swipe
    EXPECT_EQ(swipes, 0);
    EXPECT_EQ(area->log.back(), "ended");
    window->sendPan({ 300, 300 }, { 200, 310 });
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(area->log.back(), "cancelled");

    auto refusing = std::make_shared<Refusing>();
    swipe->delegate = refusing;
    window->sendPan({ 300, 300 }, { 200, 310 });
    EXPECT_EQ(swipes, 1);
    EXPECT_GT(refusing->asked, 0);
}

TEST_F(CoreUiTest, EdgePanWithPriorityWinsOverAnInnerPan)
{
    auto outer = std::make_shared<View>(Rect(0, 0, 375, 667));
    auto inner = std::make_shared<View>(Rect(0, 0, 375, 400));
    outer->addSubview(inner);
    window->addSubview(outer);
    int innerPans = 0, edgePans = 0;
    inner->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        if (r.state() == GestureState::Began)
            ++innerPans;
    }));
    auto edge = std::make_shared<ScreenEdgePanGestureRecognizer>([&](GestureRecognizer& r) {
        if (r.state() == GestureState::Began)
            ++edgePans;
    });
    edge->priority = 1;
    outer->addGestureRecognizer(edge);

    window->sendPan({ 5, 200 }, { 200, 200 });
    EXPECT_EQ(edgePans, 1);
    EXPECT_EQ(innerPans, 0);
    window->sendPan({ 100, 200 }, { 300, 200 });
    EXPECT_EQ(edgePans, 1);
    EXPECT_EQ(innerPans, 1);
}

TEST_F(CoreUiTest, TapRecognizerCancelsTheViewsTouchesUnlessToldNotTo)
{
    auto area = std::make_shared<TouchLog>(Rect(0, 0, 200, 200));
    window->addSubview(area);
    auto tap = std::make_shared<TapGestureRecognizer>();
    int taps = 0;
    tap->addAction([&](GestureRecognizer& r) {
        ++taps;
        EXPECT_EQ(r.locationInView(area.get()), (Point { 50, 60 }));
    });
    area->addGestureRecognizer(tap);
    window->sendTap({ 50, 60 });
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(area->log, (std::vector<std::string> { "began", "cancelled" }));

    area->log.clear();
    tap->cancelsTouchesInView = false;
    window->sendTap({ 50, 60 });
    EXPECT_EQ(area->log, (std::vector<std::string> { "began", "ended" }));

    // A disabled recognizer sees nothing.
    tap->enabled = false;
    window->sendTap({ 50, 60 });
    EXPECT_EQ(taps, 2);
}

TEST_F(CoreUiTest, UnhandledTouchesTravelUpToTheOwnerResponder)
{
    struct Owner : Responder {
        int began = 0;
        void touchesBegan(const std::vector<Touch>&) override { ++began; }
    };
    auto owner = std::make_shared<Owner>();
    auto root = std::make_shared<View>(Rect(0, 0, 375, 667));
    auto label = std::make_shared<View>(Rect(10, 10, 100, 20));
    root->addSubview(label);
    root->setOwnerResponder(owner);
    window->setRootView(root);
    window->sendTap({ 20, 20 });
    EXPECT_EQ(owner->began, 1);
    // A disabled control lets the touch through as well.
    auto control = std::make_shared<Control>(Rect(10, 100, 100, 40));
    control->setEnabled(false);
    root->addSubview(control);
    window->sendTap({ 20, 110 });
    EXPECT_EQ(owner->began, 2);
}

TEST_F(CoreUiTest, ADragAcrossAListThatOnlyScrollsDownwardsMovesThePagerAroundIt)
{
    auto pager = std::make_shared<ScrollView>(Rect(0, 64, 375, 554));
    pager->setContentSize({ 750, 554 });
    pager->pagingEnabled = true;
    window->addSubview(pager);
    auto list = std::make_shared<ScrollView>(Rect(0, 0, 375, 554));
    list->setContentSize({ 375, 2000 });
    pager->addSubview(list);

    // Sideways: the list cannot follow, the pager takes it and settles on the next page.
    window->sendPan({ 300, 300 }, { 60, 305 }, 10, 0.25);
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(pager->contentOffset().x, 375);
    EXPECT_EQ(list->contentOffset().y, 0);

    // Up and down: the list scrolls, the pager stays.
    auto second = std::make_shared<ScrollView>(Rect(375, 0, 375, 554));
    second->setContentSize({ 375, 2000 });
    pager->addSubview(second);
    window->sendPan({ 200, 500 }, { 205, 300 }, 10, 0.5);
    fnd::RunLoop::main().advance(1);
    EXPECT_EQ(pager->contentOffset().x, 375);
    EXPECT_GT(second->contentOffset().y, 100);
}
