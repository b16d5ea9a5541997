#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    // Whether the recognizer may track a drag together with `other`, which took it first (or
    // which it took first). Either side saying yes is enough.
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& other)
    {
        (void)other;
        return false;
    }
};

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

// Turns touches on its view (or the view's subviews) into a gesture. The window hands a tap or a
// drag to the recognizers of the touched view and its ancestors, innermost first (higher
// `priority` first); the first one that begins takes the gesture.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addAction(std::move(action)); }
    virtual ~GestureRecognizer() = default;
    virtual const char* className() const { return "GestureRecognizer"; }

    void addAction(Action action) { m_actions.push_back(std::move(action)); }
    template<class T>
    void addTarget(std::weak_ptr<T> target, void (T::*method)(GestureRecognizer&))
    {
        addAction([target, method](GestureRecognizer& recognizer) {
            if (auto strong = target.lock())
                ((*strong).*method)(recognizer);
        });
    }
    template<class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&))
    {
        addTarget(std::weak_ptr<T>(target), method);
    }

    View* view() const { return m_view; }
    GestureState state() const { return m_state; }
    bool enabled = true;
    bool cancelsTouchesInView = true;
    int priority = 0;
    std::weak_ptr<GestureRecognizerDelegate> delegate;

    // Where the gesture is now, in `view`'s coordinates (nullptr: the window).
    Point locationInView(const View* view) const;
    int numberOfTouches() const { return m_touching ? 1 : 0; }

    // Used by the window's touch delivery.
    virtual bool acceptsTap() const { return false; }
    virtual bool acceptsDrag() const { return false; }
    // Whether the gesture starting at `windowPoint` may begin (delegate asked as well).
    bool mayBegin(const Touch& touch);
    void setState(GestureState state);
    void setLocation(Point windowPoint) { m_windowPoint = windowPoint; }
    void setTouching(bool touching) { m_touching = touching; }
    void sendActions();
    // How many times recognizers have sent their actions, all told (the test driver tells a
    // tap that did something from one that did nothing).
    static unsigned long actionsSentCount();
    // A recognizer's target may be one of the views it is attached to.
    void attach(View* view) { m_view = view; }

protected:
    virtual bool shouldBeginAt(Point) const { return true; }

private:
    std::vector<Action> m_actions;
    View* m_view = nullptr;
    GestureState m_state = GestureState::Possible;
    Point m_windowPoint;
    bool m_touching = false;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    const char* className() const override { return "TapGestureRecognizer"; }
    bool acceptsTap() const override { return true; }
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    const char* className() const override { return "PanGestureRecognizer"; }
    bool acceptsDrag() const override { return true; }

    // Whether a drag that has moved by `delta` (window coordinates) so far is one this
    // recognizer takes; a scroll view leaves the drags it cannot follow to the views around it.
    // Empty: every drag.
    std::function<bool(Point delta)> acceptsMovement;

    // Movement since the gesture began (or since the last setTranslation), in `view`'s
    // coordinates (nullptr: the window). Only scale is taken into account.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second.
    Point velocityInView(const View* view) const;

    // Used by the window's touch delivery (window coordinates).
    void track(Point windowTranslation, Point windowVelocity);
    void beginTracking();

private:
    Point m_translation;   // window coordinates
    Point m_base;          // what setTranslation reset to, window coordinates
    Point m_velocity;
};

// A pan that only begins within `edgeWidth` points of the window's left edge (swipe back).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    using PanGestureRecognizer::PanGestureRecognizer;
    const char* className() const override { return "ScreenEdgePanGestureRecognizer"; }
    double edgeWidth = 20;

protected:
    bool shouldBeginAt(Point windowPoint) const override { return windowPoint.x <= edgeWidth; }
};

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    const char* className() const override { return "SwipeGestureRecognizer"; }
    bool acceptsDrag() const override { return true; }
    SwipeDirection direction = SwipeDirection::Right;
    // Whether a drag by `delta` (window coordinates) is a swipe in this direction.
    bool matches(Point delta) const;
    static constexpr double minimumDistance = 30;
};

}
