#include "CoreUiFixture.h"

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

using namespace ui;

namespace {

struct HitCase {
    const char* name;
    std::function<void(View& target, View& parent, Window& window)> setup;
    Point tap;               // window coordinates
    const char* expected;    // accessibility id of the view that should take it, "" = none
};

}

TEST_F(CoreUiTest, HitTestingSkipsWhatCannotTakeTouches)
{
    const HitCase cases[] = {
        { "plain", [](View&, View&, Window&) {}, { 60, 60 }, "target" },
        { "hidden", [](View& t, View&, Window&) { t.setHidden(true); }, { 60, 60 }, "parent" },
        { "nearly transparent", [](View& t, View&, Window&) { t.setAlpha(0.005); }, { 60, 60 }, "parent" },
        { "alpha just visible", [](View& t, View&, Window&) { t.setAlpha(0.02); }, { 60, 60 }, "target" },
        { "interaction off", [](View& t, View&, Window&) { t.setUserInteractionEnabled(false); }, { 60, 60 }, "parent" },
        { "parent interaction off", [](View&, View& p, Window&) { p.setUserInteractionEnabled(false); }, { 60, 60 }, "" },
        { "covering sibling",
          [](View&, View& p, Window&) {
              auto cover = std::make_shared<View>(Rect(0, 0, 100, 100));
              cover->setAccessibilityIdentifier("cover");
              p.addSubview(cover);
          },
          { 60, 60 }, "cover" },
        { "covering sibling sent back",
          [](View&, View& p, Window&) {
              auto cover = std::make_shared<View>(Rect(0, 0, 100, 100));
              cover->setAccessibilityIdentifier("cover");
              p.insertSubview(cover, 0);
          },
          { 60, 60 }, "target" },
        // The target sticks out of its parent: the part outside cannot be touched, clipped or not.
        { "outside parent, not clipping", [](View&, View&, Window&) {}, { 130, 60 }, "" },
        { "outside parent, clipping", [](View&, View& p, Window&) { p.setClipsToBounds(true); }, { 130, 60 }, "" },
        { "transformed target", [](View& t, View&, Window&) { t.setTransform(Transform::scale(0.5, 0.5)); }, { 35, 35 }, "parent" },
        { "scaled to nothing", [](View& t, View&, Window&) { t.setTransform(Transform::scale(0, 0)); }, { 90, 60 }, "parent" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto parent = std::make_shared<View>(Rect(10, 10, 100, 100));
        parent->setAccessibilityIdentifier("parent");
        auto target = std::make_shared<View>(Rect(20, 20, 120, 60));
        target->setAccessibilityIdentifier("target");
        parent->addSubview(target);
        window->addSubview(parent);
        c.setup(*target, *parent, *window);
        auto hit = window->hitTest(c.tap);
        std::string id = hit && hit.get() != window.get() ? hit->accessibilityIdentifier() : "";
        EXPECT_EQ(id, c.expected);
        TearDown();
    }
}

TEST_F(CoreUiTest, FrameBoundsAndCenterStayConsistent)
{
    auto v = std::make_shared<View>(Rect(10, 20, 100, 50));
    EXPECT_EQ(v->center(), (Point { 60, 45 }));
    EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));

    v->setCenter({ 100, 100 });
    EXPECT_EQ(v->frame(), Rect(50, 75, 100, 50));

    v->setBounds({ 0, 0, 40, 40 });
    EXPECT_EQ(v->frame(), Rect(80, 80, 40, 40));

    // A scale keeps centre and bounds; the frame covers the scaled box.
    v->setTransform(Transform::scale(2, 2));
    EXPECT_EQ(v->frame(), Rect(60, 60, 80, 80));
    EXPECT_EQ(v->bounds().size, (Size { 40, 40 }));
    v->setTransform(Transform::identity());
    EXPECT_EQ(v->frame(), Rect(80, 80, 40, 40));
}

TEST_F(CoreUiTest, PointsConvertBetweenViewsAndTheWindow)
{
    auto a = std::make_shared<View>(Rect(10, 10, 200, 200));
    auto b = std::make_shared<View>(Rect(30, 40, 100, 100));
    auto c = std::make_shared<View>(Rect(5, 5, 50, 50));
    window->addSubview(a);
    a->addSubview(b);
    window->addSubview(c);

    EXPECT_EQ(b->convertPointTo({ 1, 2 }, nullptr), (Point { 41, 52 }));
    EXPECT_EQ(b->convertPointFrom({ 41, 52 }, nullptr), (Point { 1, 2 }));
    EXPECT_EQ(b->convertPointTo({ 0, 0 }, c.get()), (Point { 35, 45 }));
    EXPECT_EQ(c->convertPointTo({ 35, 45 }, b.get()), (Point { 0, 0 }));

    // A scrolled parent (bounds origin moved) shifts what its children show.
    a->setBounds({ 0, 50, 200, 200 });
    EXPECT_EQ(b->convertPointTo({ 0, 0 }, nullptr), (Point { 40, 0 }));
    EXPECT_EQ(b->convertRectTo({ 0, 0, 10, 10 }, a.get()), Rect(30, 40, 10, 10));
}

TEST_F(CoreUiTest, SubviewOrderAndOwnership)
{
    auto parent = std::make_shared<View>();
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    auto c = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewBelow(c, a.get());
    ASSERT_EQ(parent->subviews().size(), 3u);
    EXPECT_EQ(parent->subviews()[0], c);
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(parent->subviews().back(), c);
    parent->insertSubviewAbove(a, b.get());
    EXPECT_EQ(parent->subviews()[1], a);

    // Moving a view to another parent takes it away from the first.
    auto other = std::make_shared<View>();
    other->addSubview(a);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(a->superview(), other.get());

    // The parent owns its children; a child's back link is cleared when the parent goes.
    std::weak_ptr<View> weakB = b;
    b.reset();
    EXPECT_FALSE(weakB.expired());
    auto keptC = c;
    parent.reset();
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(keptC->superview(), nullptr);
}

TEST_F(CoreUiTest, WindowLookupTagsAndWindowHooks)
{
    struct Probe : View {
        int moves = 0;
        void didMoveToWindow() override { ++moves; }
    };
    auto holder = std::make_shared<View>();
    auto probe = std::make_shared<Probe>();
    probe->setTag(7);
    holder->addSubview(probe);
    EXPECT_EQ(probe->window(), nullptr);
    EXPECT_EQ(probe->moves, 0);
    window->addSubview(holder);
    EXPECT_EQ(probe->window(), window.get());
    EXPECT_EQ(probe->moves, 1);
    EXPECT_EQ(window->viewWithTag(7), probe);
    holder->removeFromSuperview();
    EXPECT_EQ(probe->window(), nullptr);
    EXPECT_EQ(probe->moves, 2);
    EXPECT_EQ(Window::keyWindow(), window.get());
}

TEST_F(CoreUiTest, LayoutRunsAfterTheTurnOrOnDemand)
{
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto v = std::make_shared<Counting>();
    window->addSubview(v);
    turn();
    EXPECT_EQ(v->layouts, 1);
    v->setNeedsLayout();
    v->setNeedsLayout();
    turn();
    EXPECT_EQ(v->layouts, 2);
    v->setFrame({ 0, 0, 50, 50 });
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);
    turn();
    EXPECT_EQ(v->layouts, 3);
}

TEST_F(CoreUiTest, AutoresizingFollowsTheSuperviewsSize)
{
    auto bar = std::make_shared<View>(Rect(0, 20, 375, 44));
    auto overlay = std::make_shared<View>(Rect(0, -20, 375, 64));
    overlay->autoresizingMask = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
    auto pinnedRight = std::make_shared<View>(Rect(325, 0, 50, 44));
    pinnedRight->autoresizingMask = AutoresizingFlexibleLeftMargin;
    auto fixed = std::make_shared<View>(Rect(10, 10, 20, 20));
    bar->addSubview(overlay);
    bar->addSubview(pinnedRight);
    bar->addSubview(fixed);

    bar->setFrame({ 0, 20, 320, 88 });
    EXPECT_EQ(overlay->frame(), Rect(0, -20, 320, 108));
    EXPECT_EQ(pinnedRight->frame(), Rect(270, 0, 50, 44));
    EXPECT_EQ(fixed->frame(), Rect(10, 10, 20, 20));
}

TEST_F(CoreUiTest, AViewMayLeaveItsSuperviewWhileItIsDestroyed)
{
    struct SelfRemoving : View {
        using View::View;
        ~SelfRemoving() override { removeFromSuperview(); }
    };
    auto parent = std::make_shared<View>();
    {
        auto child = std::make_shared<SelfRemoving>();
        auto keepParentLink = std::make_shared<View>();
        parent->addSubview(child);
        child->addSubview(keepParentLink);
        child->removeFromSuperview();
        EXPECT_TRUE(parent->subviews().empty());
        parent->addSubview(child);
    }
    // The parent still holds the child; dropping the parent destroys it without trouble.
    EXPECT_EQ(parent->subviews().size(), 1u);
    parent.reset();
}
