#include "CoreUiFixture.h"

#include "platform/ui/View.h"

#include <optional>

using namespace ui;

TEST_F(CoreUiTest, AnimationShowsHalfwayAndCompletesAtTheEnd)
{
    auto box = std::make_shared<View>(Rect(0, 0, 100, 100));
    window->addSubview(box);
    std::optional<bool> finished;
    AnimationOptions linear;
    linear.curve = AnimationCurve::Linear;
    View::animate(1.0, 0, linear, [&] {
        box->setAlpha(0);
        box->setFrame({ 100, 200, 100, 100 });
    }, [&](bool f) { finished = f; });

    // The model has the end values at once; the screen moves there over the second.
    EXPECT_EQ(box->alpha(), 0);
    EXPECT_EQ(box->frame(), Rect(100, 200, 100, 100));
    EXPECT_EQ(box->presentation().alpha, 1);
    advance(0.5);
    EXPECT_DOUBLE_EQ(box->presentation().alpha, 0.5);
    EXPECT_EQ(box->presentation().frame, Rect(50, 100, 100, 100));
    EXPECT_FALSE(finished.has_value());
    advance(0.5);
    turn();
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(*finished);
    EXPECT_EQ(box->presentation().alpha, 0);
    EXPECT_FALSE(box->hasAnimations());
}

TEST_F(CoreUiTest, DelayedAnimationHoldsTheStartValueUntilItBegins)
{
    auto box = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(box);
    bool done = false;
    View::animate(0.5, 1.0, [&] { box->setAlpha(0.1); }, [&](bool) { done = true; });
    advance(0.9);
    EXPECT_EQ(box->presentation().alpha, 1);
    advance(0.4);
    EXPECT_LT(box->presentation().alpha, 1);
    EXPECT_GT(box->presentation().alpha, 0.1);
    EXPECT_FALSE(done);
    advance(0.3);
    EXPECT_TRUE(done);
}

TEST_F(CoreUiTest, SupersededAnimationCompletesUnfinished)
{
    auto thumb = std::make_shared<View>(Rect(0, 0, 28, 28));
    window->addSubview(thumb);
    std::vector<std::pair<int, bool>> completions;
    AnimationOptions linear;
    linear.curve = AnimationCurve::Linear;
    View::animate(1.0, 0, linear, [&] { thumb->setCenter({ 100, 14 }); },
                  [&](bool f) { completions.push_back({ 1, f }); });
    advance(0.5);
    // The second animation starts where the thumb is on screen (halfway from 14 to 100), not at
    // the model value.
    View::animate(1.0, 0, linear, [&] { thumb->setCenter({ 0, 14 }); },
                  [&](bool f) { completions.push_back({ 2, f }); });
    EXPECT_DOUBLE_EQ(thumb->presentation().center.x, 57);
    turn();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], (std::pair { 1, false }));
    advance(0.5);
    EXPECT_DOUBLE_EQ(thumb->presentation().center.x, 28.5);
    advance(0.6);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_EQ(completions[1], (std::pair { 2, true }));
}

TEST_F(CoreUiTest, PartlySupersededGroupReportsUnfinishedWhenItEnds)
{
    auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(a);
    std::optional<bool> first;
    View::animate(1.0, [&] {
        a->setAlpha(0);
        a->setCenter({ 50, 50 });
    }, [&](bool f) { first = f; });
    advance(0.2);
    View::animate(0.2, [&] { a->setAlpha(1); });
    turn();
    EXPECT_FALSE(first.has_value());   // the move still runs
    advance(1.0);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(*first);
}

TEST_F(CoreUiTest, NothingToAnimateCompletesOnTheNextTurn)
{
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    int calls = 0;
    bool value = false;
    View::animate(0.3, [&] { v->setAlpha(1); }, [&](bool f) { ++calls; value = f; });
    View::animate(0, [&] { v->setAlpha(0.5); }, [&](bool f) { ++calls; value = value && f; });
    EXPECT_EQ(v->alpha(), 0.5);
    EXPECT_EQ(calls, 0);
    turn();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(value);
}

TEST_F(CoreUiTest, RemovedAnimationsAndDestroyedViewsCompleteUnfinished)
{
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(v);
    std::optional<bool> removed;
    View::animate(1.0, [&] { v->setAlpha(0); }, [&](bool f) { removed = f; });
    v->removeAllAnimations();
    EXPECT_EQ(v->presentation().alpha, 0);
    turn();
    ASSERT_TRUE(removed.has_value());
    EXPECT_FALSE(*removed);

    std::optional<bool> gone;
    auto w = std::make_shared<View>(Rect(0, 0, 10, 10));
    View::animate(1.0, [&] { w->setAlpha(0); }, [&](bool f) { gone = f; });
    w.reset();
    advance(2);
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(*gone);
}

TEST_F(CoreUiTest, AnimatingViewsLetTouchesThroughUnlessAllowed)
{
    auto below = std::make_shared<View>(Rect(0, 0, 100, 100));
    auto above = std::make_shared<View>(Rect(0, 0, 100, 100));
    window->addSubview(below);
    window->addSubview(above);
    View::animate(0.3, [&] { above->setAlpha(0.1); });
    EXPECT_EQ(window->hitTest({ 50, 50 }), below);
    // Touches reach the view again once the clock is at the end, in whatever steps it got there.
    advance(0.1);
    advance(0.1);
    EXPECT_EQ(window->hitTest({ 50, 50 }), below);
    advance(0.1);
    EXPECT_EQ(window->hitTest({ 50, 50 }), above);

    AnimationOptions interactive;
    interactive.allowUserInteraction = true;
    View::animate(0.3, 0, interactive, [&] { above->setAlpha(1); });
    EXPECT_EQ(window->hitTest({ 50, 50 }), above);
}

TEST_F(CoreUiTest, AnimatingBackToWhatIsShownStopsTheRunningAnimation)
{
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(v);
    std::optional<bool> fadeOut;
    View::animate(1.0, [&] { v->setAlpha(0); }, [&](bool f) { fadeOut = f; });
    View::animate(1.0, [&] { v->setAlpha(1); });
    advance(0.5);
    EXPECT_EQ(v->presentation().alpha, 1);
    ASSERT_TRUE(fadeOut.has_value());
    EXPECT_FALSE(*fadeOut);
}

TEST_F(CoreUiTest, BackgroundColourBlendsAndFadesFromNone)
{
    auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
    v->setBackgroundColor(Color::rgba(1, 0, 0));
    window->addSubview(v);
    AnimationOptions linear { AnimationCurve::Linear };
    View::animate(1.0, 0, linear, [&] { v->setBackgroundColor(Color::rgba(0, 0, 1)); });
    advance(0.5);
    EXPECT_EQ(v->presentation().backgroundColor, Color::rgba(0.5, 0, 0.5));
    advance(0.6);

    auto fresh = std::make_shared<View>(Rect(0, 0, 10, 10));
    window->addSubview(fresh);
    View::animate(1.0, 0, linear, [&] { fresh->setBackgroundColor(Color::rgba(0, 0, 0, 0.4)); });
    advance(0.5);
    EXPECT_EQ(fresh->presentation().backgroundColor, Color::rgba(0, 0, 0, 0.2));
    EXPECT_EQ(fresh->backgroundColor(), Color::rgba(0, 0, 0, 0.4));
}
