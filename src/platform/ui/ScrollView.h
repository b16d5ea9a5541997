#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class PanGestureRecognizer;
class ScrollView;

// Callbacks of a scroll view. Every one runs synchronously: scrollViewDidScroll also for offsets
// set in code, inside the setter, as on the phone.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
};

// A view whose bounds origin is the content offset: subviews sit in content coordinates and the
// offset says which part of the content shows. A finger drag (the pan recognizer the window
// feeds, or userDrag() from the test driver) moves the offset; on release the view bounces back
// within its content, settles on a page when paging, or glides out a flick, on the run loop's
// clock.
class ScrollView : public View {
public:
    enum class Event { DidScroll, WillBeginDragging, DidEndDragging, DidEndDecelerating };
    using Observer = std::function<void(ScrollView&, Event)>;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;
    const char* className() const override { return "ScrollView"; }

    std::weak_ptr<ScrollViewDelegate> delegate;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    // The offsets the content rests between: -inset up to content - bounds + inset.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least so that `rect` (content coordinates) shows.
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool showsVerticalScrollIndicator = true;
    bool showsHorizontalScrollIndicator = true;
    bool scrollsToTop = true;
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isScrollAnimating() const { return m_scrollTimer != nullptr; }

    // The recognizer the window feeds drags to.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return m_pan; }

    // A finger drag: `translation` is how far the finger moves (down and right positive), in
    // `steps` moves; `velocity` (points per second, finger direction) is the speed it leaves
    // the glass with. The run loop is in the tracking mode while the finger is down. Settling
    // afterwards runs on the loop's clock (advance about half a second).
    void userDrag(Point translation, Point velocity = {}, int steps = 8);
    // The same in parts, for drags that other things happen in the middle of.
    void beginUserDrag();
    void moveUserDrag(Point translation);
    void endUserDrag(Point velocity = {});

    // For platform parts that follow the scrolling without being the delegate (pull-to-refresh).
    // Observers run before the delegate.
    int addObserver(Observer observer);
    void removeObserver(int token);

    void setBounds(const Rect& bounds) override;

protected:
    // Subclasses that build content for the visible area (tables, grids) update it here, before
    // the delegate hears of the scroll.
    virtual void contentOffsetDidChange() { }
    void notify(Event event);

private:
    void setUp();
    Point clampedOffset(Point offset) const;
    Point restingOffset(Point velocity) const;
    void animateOffset(Point target, double duration, bool deceleration);
    void stopOffsetAnimation();
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    Size m_contentSize;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    Point m_dragStartOffset;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<fnd::Timer> m_scrollTimer;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserver = 1;
};

}
