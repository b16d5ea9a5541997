#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class View;

// One finger on the screen. Points are in window coordinates; locationIn() converts.
struct Touch {
    Point windowPoint;
    Point previousWindowPoint;
    std::weak_ptr<View> view;   // the view the touch began in
    double timestamp = 0;       // run-loop clock
    int tapCount = 1;
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

// Something that takes part in touch handling. Views are responders; so are view controllers,
// which sit between their root view and its superview in the chain.
class Responder {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    // The default hands the touches to the next responder, as an unhandled touch travels up.
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);

    // Touches that began and went up the whole chain with nobody taking them, all told (the
    // test driver reports a tap that did nothing).
    static unsigned long unclaimedTouchCount();

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};

}
