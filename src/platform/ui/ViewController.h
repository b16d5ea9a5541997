#pragma once

#include "platform/ui/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;
class Window;

// A screen: owns its root view, made on first use (loadView, then viewDidLoad), and hears when
// it comes on and goes off the screen, in the phone's order. Held by std::shared_ptr: the window
// holds its root controller, containers hold their children, a presenter holds what it
// presented; every link back (parent, presenter) is weak.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class name tests and the screen printer find screens by.
    virtual const char* className() const { return "ViewController"; }

    // The root view, loaded on first use.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    void setView(std::shared_ptr<View> view);
    // Makes the root view: a plain view as big as the screen. Subclasses may set their own.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }

    // Setting the title also titles the navigation item and the tab bar item, as on the phone.
    const std::string& title() const { return m_title; }
    virtual void setTitle(std::string title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    virtual void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed = false;
    bool automaticallyAdjustsScrollViewInsets = true;

    // Containment. Containers (navigation, tab bar) add their children themselves.
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest navigation / tab bar controller above this one (through a presenter too).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal screens cover the whole window, above everything, until dismissed.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller presented, or, when it presents nothing, itself.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    const std::shared_ptr<ViewController>& presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }

    Appearance appearance() const { return m_appearance; }
    bool isOnScreen() const { return m_appearance == Appearance::Appeared; }
    // Containers drive their children's appearance with these; each pair calls will…/did….
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The window the view is in, if any.
    Window* window() const;
    // A touch the root view did not handle comes here, then goes on to the view's superview.
    Responder* nextResponder() const override;

    static constexpr double modalTransitionDuration = 0.3;

    // The screen the user sees in `window` (the key window when null): from the root, through
    // whatever is presented, the selected tab and the top of a navigation stack.
    static std::shared_ptr<ViewController> topOnScreen(Window* window = nullptr);

protected:
    // The children that come on and go off the screen with this controller.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return m_children; }
    // This controller as its own subclass (for delegates and targets).
    template<class T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    friend class NavigationController;
    friend class TabBarController;

    void setParent(const std::shared_ptr<ViewController>& parent) { m_parent = parent; }
    ViewController* appearanceRoot();
    void finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion);

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::shared_ptr<NavigationItem> m_navigationItem;
    std::shared_ptr<TabBarItem> m_tabBarItem;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_loadingView = false;
};

}
