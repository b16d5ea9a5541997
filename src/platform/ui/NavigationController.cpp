#include "platform/ui/NavigationController.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

// A slide in progress. It holds the screens that leave the stack until it ends.
struct NavigationController::Transition {
    unsigned id = 0;
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    std::vector<std::shared_ptr<ViewController>> leaving;
    bool appearance = false;
};

// Without a delegate of the app's, the swipe begins whenever there is a screen to go back to.
class NavigationController::DefaultPopDelegate : public GestureRecognizerDelegate {
public:
    explicit DefaultPopDelegate(NavigationController* nav)
        : m_nav(nav)
    {
    }
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override
    {
        return m_nav->viewControllers().size() > 1 && !m_nav->isTransitioning();
    }

private:
    NavigationController* m_nav;   // owns this delegate
};

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    m_popGesture = std::make_shared<ScreenEdgePanGestureRecognizer>();
    // The edge swipe goes ahead of the scroll views under the finger, as on the phone.
    m_popGesture->priority = 100;
    m_popGesture->addAction([this](GestureRecognizer& r) { popGestureFired(r); });
    m_defaultPopDelegate = std::make_shared<DefaultPopDelegate>(this);
    m_popGesture->delegate = m_defaultPopDelegate;
    if (root)
        m_stack.push_back(std::move(root));
}

NavigationController::~NavigationController()
{
    for (auto& c : m_stack)
        c->m_parent.reset();
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller)
{
    addChildViewController(controller);
}

void NavigationController::adoptStack()
{
    // Screens given to the constructor get their back link once this controller is shared.
    if (weak_from_this().expired())
        return;
    for (auto& c : m_stack)
        if (c->parentViewController().get() != this)
            adopt(c);
}

void NavigationController::release(const std::shared_ptr<ViewController>& controller)
{
    if (controller->parentViewController().get() == this)
        controller->removeFromParentViewController();
    if (controller->isViewLoaded() && isViewLoaded() && controller->view()->superview() == view().get())
        controller->view()->removeFromSuperview();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (top && top->presentedViewController())
        return top->presentedViewController();
    if (presentedViewController())
        return presentedViewController();
    return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const
{
    if (m_transition)
        return {};
    auto top = topViewController();
    if (!top)
        return {};
    return { top };
}

bool NavigationController::isVisibleOnScreen() const
{
    return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

void NavigationController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    container->addGestureRecognizer(m_popGesture);
    setView(container);
    adoptStack();
    navigationBar();
    if (auto top = topViewController()) {
        auto& topView = top->view();
        layoutChildView(*topView);
        container->insertSubviewBelow(topView, m_bar.get());
    }
    refreshBar();
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar()
{
    if (!m_bar) {
        m_bar = std::make_shared<NavigationBar>(Rect(0, 0, Screen::main().bounds().width(), NavigationBar::barHeight));
        m_bar->setHidden(m_barHidden);
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_bar->onBack = [weak] {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                self->popViewController(true);
        };
        // The bar stays above the screens.
        view()->addSubview(m_bar);
        refreshBar();
    }
    return m_bar;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (m_bar)
        m_bar->setHidden(hidden);
}

void NavigationController::refreshBar()
{
    if (!m_bar)
        return;
    if (m_bar->onBack == nullptr) {
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_bar->onBack = [weak] {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                self->popViewController(true);
        };
    }
    auto top = topViewController();
    std::shared_ptr<NavigationItem> back;
    if (m_stack.size() >= 2)
        back = m_stack[m_stack.size() - 2]->navigationItem();
    m_bar->showItem(top ? top->navigationItem() : nullptr, back);
}

void NavigationController::layoutChildView(View& child)
{
    child.setFrame(view()->bounds());
}

std::shared_ptr<TabBarItem> NavigationController::tabBarItem()
{
    if (m_ownTabBarItem)
        return m_ownTabBarItem;
    if (!m_stack.empty())
        return m_stack.front()->tabBarItem();
    m_ownTabBarItem = std::make_shared<TabBarItem>(title(), nullptr, nullptr);
    return m_ownTabBarItem;
}

void NavigationController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    m_ownTabBarItem = std::move(item);
    if (auto tabs = tabBarController())
        tabs->tabBarItemsChanged();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    adoptStack();
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    finishTransition();
    auto from = topViewController();
    adopt(controller);
    m_stack.push_back(controller);
    if (!isViewLoaded()) {
        refreshBar();
        return;
    }
    transition(from, controller, true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    adoptStack();
    if (m_stack.size() <= 1)
        return nullptr;
    finishTransition();
    auto from = m_stack.back();
    m_stack.pop_back();
    if (!isViewLoaded()) {
        release(from);
        return from;
    }
    transition(from, m_stack.back(), false, animated, { from });
    return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController* controller,
                                                                                      bool animated)
{
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [controller](auto& c) { return c.get() == controller; });
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    finishTransition();
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    if (!isViewLoaded()) {
        for (auto& c : popped)
            release(c);
        return popped;
    }
    transition(from, m_stack.back(), false, animated, popped);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    adoptStack();
    finishTransition();
    // One screen can be in the stack once.
    std::vector<std::shared_ptr<ViewController>> unique;
    for (auto& c : controllers)
        if (c && std::find(unique.begin(), unique.end(), c) == unique.end())
            unique.push_back(c);
    auto old = std::move(m_stack);
    auto from = old.empty() ? nullptr : old.back();
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto& c : old)
        if (std::find(unique.begin(), unique.end(), c) == unique.end())
            leaving.push_back(c);
    m_stack = std::move(unique);
    for (auto& c : m_stack)
        adopt(c);
    auto to = topViewController();
    if (!isViewLoaded()) {
        for (auto& c : leaving)
            release(c);
        refreshBar();
        return;
    }
    if (from == to) {
        for (auto& c : leaving)
            release(c);
        refreshBar();
        if (auto tabs = tabBarController())
            tabs->updateTabBarVisibility();
        return;
    }
    bool push = std::find(old.begin(), old.end(), to) == old.end();
    transition(from, to, push, animated, leaving);
}

void NavigationController::transition(std::shared_ptr<ViewController> from, std::shared_ptr<ViewController> to,
                                      bool push, bool animated, std::vector<std::shared_ptr<ViewController>> leaving)
{
    auto keep = shared_from_this();
    bool onScreen = isVisibleOnScreen();
    animated = animated && onScreen && from && to;
    auto& container = view();
    // The new screen's view loads before anything hears of the change, as on the phone.
    if (to)
        to->view();
    unsigned id = ++m_transitionCounter;
    m_transition = std::make_unique<Transition>();
    m_transition->id = id;
    m_transition->from = from;
    m_transition->to = to;
    m_transition->leaving = std::move(leaving);
    m_transition->appearance = onScreen;
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    if (to) {
        auto& toView = to->view();
        layoutChildView(*toView);
        if (from && from->isViewLoaded() && from->view()->superview() == container.get() && !push)
            container->insertSubviewBelow(toView, from->view().get());
        else
            container->insertSubviewBelow(toView, m_bar.get());
    }
    refreshBar();
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
    if (!animated || !m_transition || m_transition->id != id) {
        completeTransition(id);
        return;
    }
    Rect b = container->bounds();
    auto toView = to->view();
    auto fromView = from->isViewLoaded() ? from->view() : nullptr;
    toView->setFrame(b.offsetBy(push ? b.width() : -b.width() * 0.3, 0));
    std::weak_ptr<ViewController> weak = weak_from_this();
    View::animate(
        transitionDuration, 0, AnimationOptions { AnimationCurve::EaseOut, false, false },
        [toView, fromView, b, push] {
            toView->setFrame(b);
            if (fromView)
                fromView->setFrame(b.offsetBy(push ? -b.width() * 0.3 : b.width(), 0));
        },
        [weak, id](bool) {
            if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                self->completeTransition(id);
        });
}

void NavigationController::completeTransition(unsigned id)
{
    if (!m_transition || m_transition->id != id)
        return;
    auto keep = shared_from_this();
    auto t = std::move(m_transition);
    if (t->from && t->from != topViewController() && t->from->isViewLoaded()) {
        auto& fromView = t->from->view();
        if (fromView->superview() == view().get())
            fromView->removeFromSuperview();
        fromView->setFrame(view()->bounds());
    }
    if (t->to && t->to->isViewLoaded())
        t->to->view()->setFrame(view()->bounds());
    if (t->appearance) {
        if (t->from)
            t->from->endAppearanceTransition();
        if (t->to)
            t->to->endAppearanceTransition();
    }
    for (auto& c : t->leaving)
        release(c);
    // `t` goes out of scope here: the screens that left are released with it.
}

void NavigationController::finishTransition()
{
    if (!m_transition)
        return;
    auto from = m_transition->from, to = m_transition->to;
    completeTransition(m_transition->id);
    if (from && from->isViewLoaded())
        from->view()->removeAllAnimations();
    if (to && to->isViewLoaded())
        to->view()->removeAllAnimations();
}

void NavigationController::popGestureFired(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureState::Ended)
        return;
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    double width = isViewLoaded() ? view()->bounds().width() : Screen::main().bounds().width();
    Point moved = pan.translationInView(nullptr);
    Point speed = pan.velocityInView(nullptr);
    // Far enough, or flicked: the screen goes; otherwise it slides back and stays.
    if (moved.x > width * 0.3 || speed.x > 500)
        popViewController(true);
}

bool NavigationController::swipeBack()
{
    if (!m_popGesture->enabled || !isViewLoaded())
        return false;
    Rect b = view()->bounds();
    Point start = view()->convertPointTo({ 2, b.height() / 2 }, nullptr);
    size_t before = m_stack.size();
    if (Window* win = window()) {
        win->sendPan(start, { start.x + b.width() * 0.6, start.y });
        return m_stack.size() < before;
    }
    Touch touch;
    touch.windowPoint = start;
    if (!m_popGesture->mayBegin(touch))
        return false;
    return popViewController(true) != nullptr;
}

}
