#include "platform/ui/Window.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

std::vector<Window*> g_windows;
Window* g_keyWindow = nullptr;
Window::RootControllerHook g_rootHook;

// Below this distance a touch that moved still counts as a tap.
constexpr double tapSlop = 10;

bool saysSimultaneous(GestureRecognizer& a, GestureRecognizer& b)
{
    auto delegate = a.delegate.lock();
    return delegate && delegate->shouldRecognizeSimultaneously(a, b);
}

// The other pans of the touched views that run along with `first`: either side's delegate
// allows it and the pan may begin itself.
std::vector<std::shared_ptr<PanGestureRecognizer>> simultaneousPans(PanGestureRecognizer& first,
    const std::vector<std::shared_ptr<GestureRecognizer>>& candidates, const Touch& startTouch, Point delta)
{
    std::vector<std::shared_ptr<PanGestureRecognizer>> pans;
    for (auto& candidate : candidates) {
        auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(candidate);
        if (!pan || pan.get() == &first || !pan->view())
            continue;
        if (!saysSimultaneous(first, *pan) && !saysSimultaneous(*pan, first))
            continue;
        if (pan->acceptsMovement && !pan->acceptsMovement(delta))
            continue;
        if (pan->mayBegin(startTouch))
            pans.push_back(pan);
    }
    return pans;
}

}

struct Window::Gesture {
    std::weak_ptr<View> hit;
    Point start;
    Point last;
    double lastTime = 0;
    std::vector<std::shared_ptr<GestureRecognizer>> candidates;
    std::shared_ptr<GestureRecognizer> active;
    // Pans that track the drag together with the active one.
    std::vector<std::shared_ptr<PanGestureRecognizer>> together;
    bool touchesCancelled = false;
    bool moved = false;
};

Window::Window()
    : Window(Screen::main().bounds())
{
}

Window::Window(const Rect& frame)
    : View(frame)
{
    g_windows.push_back(this);
}

Window::~Window()
{
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow()
{
    g_keyWindow = this;
}

bool Window::isKeyWindow() const
{
    return g_keyWindow == this;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

std::shared_ptr<Window> Window::keyWindowShared()
{
    if (!g_keyWindow)
        return nullptr;
    return std::static_pointer_cast<Window>(g_keyWindow->weak_from_this().lock());
}

void Window::setRootControllerHook(RootControllerHook hook)
{
    g_rootHook = std::move(hook);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    auto old = std::move(m_rootViewController);
    m_rootViewController = std::move(controller);
    if (g_rootHook)
        g_rootHook(*this, old);
}

void Window::setRootView(const std::shared_ptr<View>& view)
{
    auto old = m_rootView.lock();
    if (old && old != view)
        old->removeFromSuperview();
    m_rootView = view;
    if (!view)
        return;
    view->setFrame(bounds());
    insertSubview(view, 0);
}

void Window::layoutAllWindows()
{
    for (auto& window : allWindows())
        window->layoutIfNeeded();
}

std::vector<std::shared_ptr<Window>> Window::allWindows()
{
    std::vector<std::shared_ptr<Window>> list;
    for (auto* w : g_windows) {
        if (auto strong = w->weak_from_this().lock())
            list.push_back(std::static_pointer_cast<Window>(strong));
    }
    return list;
}

void Window::deliver(void (Responder::*method)(const std::vector<Touch>&), View* view, const std::vector<Touch>& touches)
{
    if (view)
        (view->*method)(touches);
}

std::shared_ptr<View> Window::touchDown(Point point)
{
    auto& loop = fnd::RunLoop::main();
    layoutIfNeeded();
    auto hit = hitTest(convertPointFrom(point, nullptr));
    m_gesture = std::make_unique<Gesture>();
    if (!hit)
        return nullptr;
    m_gesture->hit = hit;
    m_gesture->start = m_gesture->last = point;
    m_gesture->lastTime = loop.now();
    // Innermost first; a higher priority goes ahead of everything below it.
    for (View* v = hit.get(); v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (r->enabled)
                m_gesture->candidates.push_back(r);
        }
    }
    std::stable_sort(m_gesture->candidates.begin(), m_gesture->candidates.end(),
                     [](auto& a, auto& b) { return a->priority > b->priority; });
    Touch touch { point, point, hit, loop.now() };
    deliver(&Responder::touchesBegan, hit.get(), { touch });
    return hit;
}

namespace {

// A drag shorter than a swipe's distance that goes the swipe's way along its axis.
bool swipeMayStillMatch(const SwipeGestureRecognizer& swipe, Point delta)
{
    double ax = std::abs(delta.x), ay = std::abs(delta.y);
    if (std::hypot(delta.x, delta.y) >= SwipeGestureRecognizer::minimumDistance)
        return false;
    switch (swipe.direction) {
    case SwipeDirection::Right:
        return delta.x > 0 && ax > ay;
    case SwipeDirection::Left:
        return delta.x < 0 && ax > ay;
    case SwipeDirection::Down:
        return delta.y > 0 && ay > ax;
    case SwipeDirection::Up:
        return delta.y < 0 && ay > ax;
    }
    return false;
}

}

void Window::touchMove(Point point)
{
    if (!m_gesture)
        return;
    double dt = fnd::RunLoop::main().now() - m_gesture->lastTime;
    auto* g = m_gesture.get();
    auto hit = g->hit.lock();
    if (!hit)
        return;
    if (dt <= 0)
        dt = 1.0 / 60;
    Point delta { point.x - g->start.x, point.y - g->start.y };
    Point velocity { (point.x - g->last.x) / dt, (point.y - g->last.y) / dt };
    Touch touch { point, g->last, hit, fnd::RunLoop::main().now() };
    g->last = point;
    g->lastTime = fnd::RunLoop::main().now();
    if (std::hypot(delta.x, delta.y) >= tapSlop)
        g->moved = true;
    if (g->active) {
        auto pans = g->together;
        if (auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g->active))
            pans.insert(pans.begin(), pan);
        for (auto& pan : pans) {
            pan->setLocation(point);
            pan->track(delta, velocity);
            pan->setState(GestureState::Changed);
            pan->sendActions();
        }
        return;
    }
    if (g->moved) {
        for (auto& r : g->candidates) {
            if (!r->acceptsDrag() || !r->view())
                continue;
            Touch startTouch { g->start, g->start, hit, touch.timestamp };
            if (auto swipe = std::dynamic_pointer_cast<SwipeGestureRecognizer>(r)) {
                if (!swipe->matches(delta)) {
                    // A finger on its way in the swipe's direction keeps the pans below waiting
                    // until it has gone far enough to tell.
                    if (swipeMayStillMatch(*swipe, delta) && swipe->mayBegin(startTouch)) {
                        if (!g->touchesCancelled)
                            deliver(&Responder::touchesMoved, hit.get(), { touch });
                        return;
                    }
                    continue;
                }
                if (!swipe->mayBegin(startTouch))
                    continue;
                swipe->setLocation(point);
                swipe->setState(GestureState::Ended);
                g->active = r;
                if (r->cancelsTouchesInView && !g->touchesCancelled) {
                    g->touchesCancelled = true;
                    deliver(&Responder::touchesCancelled, hit.get(), { touch });
                }
                swipe->sendActions();
                swipe->setState(GestureState::Possible);
                return;
            }
            auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(r);
            if (!pan || (pan->acceptsMovement && !pan->acceptsMovement(delta)) || !pan->mayBegin(startTouch))
                continue;
            g->active = r;
            g->together = simultaneousPans(*pan, g->candidates, startTouch, delta);
            if (r->cancelsTouchesInView && !g->touchesCancelled) {
                g->touchesCancelled = true;
                deliver(&Responder::touchesCancelled, hit.get(), { touch });
            }
            auto pans = g->together;
            pans.insert(pans.begin(), pan);
            for (auto& each : pans) {
                each->beginTracking();
                each->setTouching(true);
                each->setLocation(point);
                each->track(delta, velocity);
                each->setState(GestureState::Began);
                each->sendActions();
            }
            return;
        }
    }
    if (!g->touchesCancelled)
        deliver(&Responder::touchesMoved, hit.get(), { touch });
}

void Window::touchUp(Point point)
{
    if (!m_gesture)
        return;
    auto gesture = std::move(m_gesture);
    auto* g = gesture.get();
    auto hit = g->hit.lock();
    if (!hit)
        return;
    double now = fnd::RunLoop::main().now();
    Touch touch { point, g->last, hit, now };
    if (g->active) {
        auto pans = g->together;
        if (auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g->active))
            pans.insert(pans.begin(), pan);
        for (auto& pan : pans) {
            Point delta { point.x - g->start.x, point.y - g->start.y };
            double dt = now - g->lastTime;
            Point velocity = pan->velocityInView(nullptr);
            if (dt > 0 && (point.x != g->last.x || point.y != g->last.y))
                velocity = { (point.x - g->last.x) / dt, (point.y - g->last.y) / dt };
            pan->setLocation(point);
            pan->track(delta, velocity);
            pan->setTouching(false);
            pan->setState(GestureState::Ended);
            pan->sendActions();
            pan->setState(GestureState::Possible);
        }
        return;
    }
    if (!g->moved) {
        bool hitIsControl = dynamic_cast<Control*>(hit.get()) != nullptr;
        for (auto& r : g->candidates) {
            if (!r->acceptsTap() || !r->view())
                continue;
            // A control keeps its own taps from the recognizers of the views around it.
            if (hitIsControl && r->view() != hit.get())
                continue;
            if (!r->mayBegin(touch))
                continue;
            r->setLocation(point);
            r->setState(GestureState::Ended);
            if (r->cancelsTouchesInView) {
                g->touchesCancelled = true;
                deliver(&Responder::touchesCancelled, hit.get(), { touch });
            }
            r->sendActions();
            r->setState(GestureState::Possible);
            break;
        }
    }
    if (!g->touchesCancelled)
        deliver(&Responder::touchesEnded, hit.get(), { touch });
}

std::shared_ptr<View> Window::sendTap(Point point)
{
    auto hit = touchDown(point);
    if (hit)
        touchUp(point);
    else
        m_gesture.reset();
    return hit;
}

std::shared_ptr<View> Window::sendPan(Point from, Point to, int steps, double duration)
{
    auto hit = touchDown(from);
    if (!hit) {
        m_gesture.reset();
        return nullptr;
    }
    steps = std::max(1, steps);
    double dt = duration > 0 ? duration / steps : 1.0 / 60;
    for (int i = 1; i <= steps; ++i) {
        Point p { from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps };
        // The clock stands still; pretend each step took its share of the duration.
        if (m_gesture)
            m_gesture->lastTime = fnd::RunLoop::main().now() - dt;
        touchMove(p);
    }
    if (m_gesture)
        m_gesture->lastTime = fnd::RunLoop::main().now() - dt;
    touchUp(to);
    return hit;
}

}
