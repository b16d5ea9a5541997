#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

Point GestureRecognizer::locationInView(const View* view) const
{
    return view ? view->convertFromRoot(m_windowPoint) : m_windowPoint;
}

bool GestureRecognizer::mayBegin(const Touch& touch)
{
    if (!enabled || !m_view)
        return false;
    if (!shouldBeginAt(touch.windowPoint))
        return false;
    auto d = delegate.lock();
    if (d && !d->gestureRecognizerShouldReceiveTouch(*this, touch))
        return false;
    m_windowPoint = touch.windowPoint;
    if (d && !d->gestureRecognizerShouldBegin(*this))
        return false;
    return true;
}

void GestureRecognizer::setState(GestureState state)
{
    m_state = state;
}

namespace {
unsigned long actionsSent = 0;
}

unsigned long GestureRecognizer::actionsSentCount()
{
    return actionsSent;
}

void GestureRecognizer::sendActions()
{
    ++actionsSent;
    // Keep the recognizer alive if an action removes it from its view.
    auto keep = weak_from_this().lock();
    auto actions = m_actions;
    for (auto& action : actions)
        action(*this);
}

namespace {

// Scale of `view` relative to the window, from its transforms.
Point scaleOf(const View* view)
{
    if (!view)
        return { 1, 1 };
    Point o = view->convertFromRoot({ 0, 0 });
    Point x = view->convertFromRoot({ 1, 0 });
    Point y = view->convertFromRoot({ 0, 1 });
    return { std::hypot(x.x - o.x, x.y - o.y), std::hypot(y.x - o.x, y.y - o.y) };
}

}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    Point s = scaleOf(view);
    return { (m_translation.x - m_base.x) * s.x, (m_translation.y - m_base.y) * s.y };
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    Point s = scaleOf(view);
    m_base = { m_translation.x - (s.x > 0 ? translation.x / s.x : 0), m_translation.y - (s.y > 0 ? translation.y / s.y : 0) };
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    Point s = scaleOf(view);
    return { m_velocity.x * s.x, m_velocity.y * s.y };
}

void PanGestureRecognizer::beginTracking()
{
    m_translation = m_base = m_velocity = {};
}

void PanGestureRecognizer::track(Point windowTranslation, Point windowVelocity)
{
    m_translation = windowTranslation;
    m_velocity = windowVelocity;
}

bool SwipeGestureRecognizer::matches(Point delta) const
{
    double ax = std::abs(delta.x), ay = std::abs(delta.y);
    switch (direction) {
    case SwipeDirection::Right:
        return delta.x >= minimumDistance && ax > ay;
    case SwipeDirection::Left:
        return -delta.x >= minimumDistance && ax > ay;
    case SwipeDirection::Down:
        return delta.y >= minimumDistance && ay > ax;
    case SwipeDirection::Up:
        return -delta.y >= minimumDistance && ay > ax;
    }
    return false;
}

}
