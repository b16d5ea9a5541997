#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
constexpr double kSettleDuration = 0.3;
constexpr double kGlideDuration = 0.5;
// How far a flick carries the content per point-per-second of finger speed.
constexpr double kGlideFactor = 0.325;
// Finger speed (points per second) above which a paging drag turns the page.
constexpr double kPageFlickSpeed = 100;

double clampTo(double value, double low, double high)
{
    return std::max(low, std::min(value, high));
}

}

ScrollView::ScrollView()
{
    setUp();
}

ScrollView::ScrollView(const Rect& frame)
    : View(frame)
{
    setUp();
}

ScrollView::~ScrollView()
{
    if (m_scrollTimer)
        m_scrollTimer->invalidate();
    if (m_tracking)
        fnd::RunLoop::main().setMode(fnd::RunLoopMode::Default);
}

void ScrollView::setUp()
{
    setClipsToBounds(true);
    m_pan = std::make_shared<PanGestureRecognizer>();
    // A drag mostly across a direction this view cannot scroll in goes to an enclosing scroll
    // view (a vertical list inside a horizontal pager).
    m_pan->acceptsMovement = [this](Point delta) {
        if (std::abs(delta.x) > std::abs(delta.y))
            return canScrollHorizontally();
        if (std::abs(delta.y) > std::abs(delta.x))
            return canScrollVertically();
        return true;
    };
    // The recognizer belongs to this view, so it never outlives `this`.
    m_pan->addAction([this](GestureRecognizer& recognizer) {
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        switch (pan.state()) {
        case GestureState::Began:
            beginUserDrag();
            moveUserDrag(pan.translationInView(nullptr));
            break;
        case GestureState::Changed:
            if (m_tracking)
                moveUserDrag(pan.translationInView(nullptr));
            break;
        case GestureState::Ended:
            if (m_tracking)
                endUserDrag(pan.velocityInView(nullptr));
            break;
        case GestureState::Cancelled:
        case GestureState::Failed:
            if (m_tracking)
                endUserDrag();
            break;
        case GestureState::Possible:
            break;
        }
    });
    addGestureRecognizer(m_pan);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->enabled = enabled;
}

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    m_contentInset = inset;
}

Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

Point ScrollView::maximumContentOffset() const
{
    Point low = minimumContentOffset();
    Size size = bounds().size;
    return { std::max(low.x, m_contentSize.width + m_contentInset.right - size.width),
             std::max(low.y, m_contentSize.height + m_contentInset.bottom - size.height) };
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point low = minimumContentOffset(), high = maximumContentOffset();
    return { clampTo(offset.x, low.x, high.x), clampTo(offset.y, low.y, high.y) };
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

void ScrollView::setBounds(const Rect& newBounds)
{
    Point old = bounds().origin;
    View::setBounds(newBounds);
    if (old == newBounds.origin)
        return;
    contentOffsetDidChange();
    notify(Event::DidScroll);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (animated) {
        animateOffset(offset, kSettleDuration, false);
        return;
    }
    stopOffsetAnimation();
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point offset = contentOffset();
    Size size = bounds().size;
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + size.width)
        offset.x = std::min(rect.minX(), rect.maxX() - size.width);
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + size.height)
        offset.y = std::min(rect.minY(), rect.maxY() - size.height);
    offset = clampedOffset(offset);
    if (offset != contentOffset())
        setContentOffset(offset, animated);
}

int ScrollView::addObserver(Observer observer)
{
    int token = m_nextObserver++;
    m_observers.emplace_back(token, std::move(observer));
    return token;
}

void ScrollView::removeObserver(int token)
{
    std::erase_if(m_observers, [token](const auto& entry) { return entry.first == token; });
}

void ScrollView::notify(Event event)
{
    // An observer may remove itself (or others) while being told.
    auto observers = m_observers;
    for (auto& [token, observer] : observers)
        if (observer)
            observer(*this, event);
    auto d = delegate.lock();
    if (!d)
        return;
    switch (event) {
    case Event::DidScroll:
        d->scrollViewDidScroll(*this);
        break;
    case Event::WillBeginDragging:
        d->scrollViewWillBeginDragging(*this);
        break;
    case Event::DidEndDecelerating:
        d->scrollViewDidEndDecelerating(*this);
        break;
    case Event::DidEndDragging:
        break;   // carries willDecelerate; endUserDrag tells the delegate itself
    }
}

void ScrollView::beginUserDrag()
{
    if (!m_scrollEnabled || m_tracking)
        return;
    stopOffsetAnimation();
    fnd::RunLoop::main().setMode(fnd::RunLoopMode::Tracking);
    m_tracking = true;
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    notify(Event::WillBeginDragging);
}

void ScrollView::moveUserDrag(Point translation)
{
    if (!m_tracking)
        return;
    Point offset = contentOffset();
    if (canScrollHorizontally())
        offset.x = m_dragStartOffset.x - translation.x;
    if (canScrollVertically())
        offset.y = m_dragStartOffset.y - translation.y;
    if (!bounces)
        offset = clampedOffset(offset);
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

Point ScrollView::restingOffset(Point velocity) const
{
    Point offset = contentOffset();
    if (pagingEnabled) {
        Size page = bounds().size;
        auto settle = [](double at, double pageLength, double speed) {
            if (pageLength <= 0)
                return at;
            double position = at / pageLength;
            double index = speed < -kPageFlickSpeed ? std::ceil(position)
                : speed > kPageFlickSpeed           ? std::floor(position)
                                                    : std::round(position);
            return index * pageLength;
        };
        if (canScrollHorizontally())
            offset.x = settle(offset.x, page.width, velocity.x);
        if (canScrollVertically())
            offset.y = settle(offset.y, page.height, velocity.y);
        return clampedOffset(offset);
    }
    if (canScrollHorizontally())
        offset.x -= velocity.x * kGlideFactor;
    if (canScrollVertically())
        offset.y -= velocity.y * kGlideFactor;
    return clampedOffset(offset);
}

void ScrollView::endUserDrag(Point velocity)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_dragging = false;
    fnd::RunLoop::main().setMode(fnd::RunLoopMode::Default);
    // Observers first: a refresh header that starts refreshing on release changes the inset the
    // content settles against.
    auto observers = m_observers;
    for (auto& [token, observer] : observers)
        if (observer)
            observer(*this, Event::DidEndDragging);
    Point target = restingOffset(velocity);
    bool willDecelerate = target != contentOffset();
    if (auto d = delegate.lock())
        d->scrollViewDidEndDragging(*this, willDecelerate);
    // The delegate may have scrolled on its own; then that scroll is what settles the content.
    if (!willDecelerate || m_scrollTimer || m_tracking)
        return;
    target = restingOffset(velocity);
    if (target == contentOffset())
        return;
    m_decelerating = true;
    if (auto d = delegate.lock())
        d->scrollViewWillBeginDecelerating(*this);
    bool glide = !pagingEnabled && (velocity.x != 0 || velocity.y != 0);
    animateOffset(target, glide ? kGlideDuration : kSettleDuration, true);
}

void ScrollView::userDrag(Point translation, Point velocity, int steps)
{
    beginUserDrag();
    if (!m_tracking)
        return;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        moveUserDrag({ translation.x * i / steps, translation.y * i / steps });
    endUserDrag(velocity);
}

void ScrollView::animateOffset(Point target, double duration, bool deceleration)
{
    stopOffsetAnimation();
    if (deceleration)
        m_decelerating = true;
    Point from = contentOffset();
    if (from == target) {
        m_decelerating = false;
        return;
    }
    double start = fnd::RunLoop::main().now();
    std::weak_ptr<View> weak = weak_from_this();
    m_scrollTimer = fnd::Timer::scheduled(
        kFrameInterval, true,
        [weak, from, target, start, duration, deceleration](fnd::Timer& timer) {
            auto self = weak.lock();
            if (!self) {
                timer.invalidate();
                return;
            }
            auto& view = static_cast<ScrollView&>(*self);
            double t = duration > 0 ? (fnd::RunLoop::main().now() - start) / duration : 1;
            Rect b = view.bounds();
            if (t < 1) {
                double eased = 1 - std::pow(1 - t, 3);
                b.origin = { from.x + (target.x - from.x) * eased, from.y + (target.y - from.y) * eased };
                view.setBounds(b);
                return;
            }
            timer.invalidate();
            view.m_scrollTimer = nullptr;
            b.origin = target;
            view.setBounds(b);
            if (deceleration) {
                view.m_decelerating = false;
                view.notify(Event::DidEndDecelerating);
            } else if (auto d = view.delegate.lock()) {
                d->scrollViewDidEndScrollingAnimation(view);
            }
        },
        fnd::TimerModes::Common);
}

void ScrollView::stopOffsetAnimation()
{
    if (m_scrollTimer) {
        m_scrollTimer->invalidate();
        m_scrollTimer = nullptr;
    }
    m_decelerating = false;
}

}
