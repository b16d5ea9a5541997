#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class ViewController;

enum class WindowLevel { Normal = 0, StatusBar = 1000, Alert = 2000 };

// The top of a view tree. The root view controller's view lies at the bottom; overlays (toasts,
// the launch splash, alerts) are subviews above it. Touches enter the app here.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;
    const char* className() const override { return "Window"; }
    Window* window() const override { return const_cast<Window*>(this); }

    // The key window: where toasts go and where the keyboard types.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static Window* keyWindow();
    static std::shared_ptr<Window> keyWindowShared();
    WindowLevel windowLevel = WindowLevel::Normal;

    // The controller layer installs this: called after the root controller slot changed, with
    // the old controller (may be null). It puts the new controller's view in with setRootView().
    using RootControllerHook = std::function<void(Window&, const std::shared_ptr<ViewController>& old)>;
    static void setRootControllerHook(RootControllerHook hook);
    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return m_rootViewController; }
    // Puts `view` at the bottom of the window, filling it, in place of the previous root view.
    void setRootView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> rootView() const { return m_rootView.lock(); }

    // A user's touch, in window coordinates. Hit-tests, lets gesture recognizers of the touched
    // view and its ancestors see it first, and otherwise delivers touchesBegan/Ended to the
    // touched view (controls turn that into TouchUpInside). Returns the touched view or null.
    std::shared_ptr<View> sendTap(Point point);
    // A drag from `from` to `to` in `steps` moves over `duration` seconds (the clock does not
    // move; velocity = distance / duration). Pan and swipe recognizers see it first; otherwise
    // the touched view gets touchesBegan/Moved/Ended.
    std::shared_ptr<View> sendPan(Point from, Point to, int steps = 10, double duration = 0.25);
    // Lower-level touch delivery, for drivers that need touches to span run-loop turns.
    std::shared_ptr<View> touchDown(Point point);
    void touchMove(Point point);
    void touchUp(Point point);

    // Lays out every window with pending layout now (the run loop does it after each turn).
    static void layoutAllWindows();
    // Every window alive, in creation order.
    static std::vector<std::shared_ptr<Window>> allWindows();

private:
    struct Gesture;
    void deliver(void (Responder::*method)(const std::vector<Touch>&), View* view, const std::vector<Touch>& touches);
    std::shared_ptr<ViewController> m_rootViewController;
    std::weak_ptr<View> m_rootView;
    std::unique_ptr<Gesture> m_gesture;
};

}
