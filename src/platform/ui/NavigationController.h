#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class NavigationBar;

// A stack of screens under a navigation bar. Pushing and popping change the stack at once; the
// views slide over the run loop's clock when animated, and the appearance callbacks come in the
// phone's order (the screen below: will disappear, the new one: will appear, then the did…s
// when the slide ends). A screen that leaves the stack is released when its slide ends.
class NavigationController : public ViewController {
public:
    static constexpr double transitionDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
    ~NavigationController() override;
    const char* className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presented.
    std::shared_ptr<ViewController> visibleViewController() const;

    virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // nullptr at the root (the root is never popped).
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // The swipe from the left edge that pops. Its delegate (set one to decide) is asked whether
    // it may begin; without one it begins whenever there is a screen to go back to.
    const std::shared_ptr<ScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const { return m_popGesture; }
    // The user's swipe back: through the gesture (and its delegate). True when a pop began.
    bool swipeBack();

    bool isTransitioning() const { return m_transition != nullptr; }
    // Ends a running slide at once (callbacks as if it had run to its end).
    void finishTransition();

    // Without a tab item of its own, the navigation controller shows its root screen's.
    std::shared_ptr<TabBarItem> tabBarItem() override;
    void setTabBarItem(std::shared_ptr<TabBarItem> item) override;

    void loadView() override;
    // Links the screens given to the constructor back to this controller (it needs to be held by
    // a shared_ptr for that); containers call it when they take the controller in.
    void adoptStack();

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    struct Transition;
    class DefaultPopDelegate;

    void adopt(const std::shared_ptr<ViewController>& controller);
    void release(const std::shared_ptr<ViewController>& controller);
    void transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to, bool push,
                    bool animated, std::vector<std::shared_ptr<ViewController>> leaving);
    void completeTransition(unsigned id);
    void refreshBar();
    void layoutChildView(View& view);
    void popGestureFired(GestureRecognizer& recognizer);
    bool isVisibleOnScreen() const;

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    bool m_barHidden = false;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> m_popGesture;
    std::shared_ptr<GestureRecognizerDelegate> m_defaultPopDelegate;
    std::shared_ptr<TabBarItem> m_ownTabBarItem;
    std::unique_ptr<Transition> m_transition;
    unsigned m_transitionCounter = 0;
};

}
