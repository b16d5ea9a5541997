#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// The window puts a new root controller's view in and moves the old one out through this hook;
// the old and new root hear it as disappearing and appearing.
void swapRootController(Window& window, const std::shared_ptr<ViewController>& old)
{
    auto root = window.rootViewController();
    if (old) {
        // A screen the old root presented goes with it.
        while (auto presented = old->presentedViewController()) {
            if (presented->isViewLoaded())
                presented->view()->removeFromSuperview();
            old->dismissViewController(false);
        }
        old->beginAppearanceTransition(false, false);
    }
    if (root) {
        auto& view = root->view();
        root->beginAppearanceTransition(true, false);
        window.setRootView(view);
    } else {
        window.setRootView(nullptr);
    }
    if (old) {
        if (old->isViewLoaded() && old->view()->superview() == &window)
            old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    if (root)
        root->endAppearanceTransition();
}

void installWindowHook()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    Window::setRootControllerHook(swapRootController);
}

}

ViewController::ViewController()
{
    installWindowHook();
}

ViewController::~ViewController()
{
    if (m_view)
        m_view->setOwnerResponder({});
}

const std::shared_ptr<View>& ViewController::view()
{
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        if (!m_view)
            ViewController::loadView();
        m_loadingView = false;
        m_view->setOwnerResponder(weak_from_this());
        viewDidLoad();
    } else if (m_view && !m_view->ownerResponder()) {
        // Loaded before the controller was owned by a shared_ptr (from a constructor).
        m_view->setOwnerResponder(weak_from_this());
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    if (m_view)
        m_view->setOwnerResponder({});
    m_view = std::move(view);
    if (m_view)
        m_view->setOwnerResponder(weak_from_this());
}

void ViewController::loadView()
{
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    navigationItem()->setTitle(m_title);
    tabBarItem()->setTitle(m_title);
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = std::make_shared<NavigationItem>();
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = std::make_shared<TabBarItem>(m_title, nullptr, nullptr);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    m_tabBarItem = std::move(item);
    if (auto tabs = tabBarController())
        tabs->tabBarItemsChanged();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    if (auto old = child->parentViewController(); old && old.get() != this)
        child->removeFromParentViewController();
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
    child->m_parent = weak_from_this();
}

void ViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    m_parent.reset();
    if (!parent)
        return;
    auto keep = shared_from_this();
    std::erase_if(parent->m_children, [this](const auto& c) { return c.get() == this; });
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    if (auto presenter = m_presenting.lock())
        return presenter->navigationController();
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto p = m_parent.lock(); p; p = p->m_parent.lock())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p))
            return tabs;
    if (auto presenter = m_presenting.lock())
        return presenter->tabBarController();
    return nullptr;
}

Window* ViewController::window() const
{
    return m_view ? m_view->window() : nullptr;
}

Responder* ViewController::nextResponder() const
{
    return m_view ? m_view->superview() : nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        m_appearance = Appearance::Appearing;
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
    }
    m_appearanceAnimated = animated;
    // The callbacks may replace containers' children; keep this controller alive meanwhile.
    auto keep = weak_from_this().lock();
    view();
    if (appearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    auto keep = weak_from_this().lock();
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

ViewController* ViewController::appearanceRoot()
{
    ViewController* root = this;
    while (auto parent = root->m_parent.lock())
        root = parent.get();
    return root;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || m_presented || controller->m_presenting.lock())
        return;
    // Presentations go from the top of the containment tree, as on the phone.
    ViewController* presenter = appearanceRoot();
    if (presenter != this && !presenter->m_presented) {
        presenter->presentViewController(std::move(controller), animated, std::move(completion));
        return;
    }
    Window* win = presenter->window();
    if (!win)
        win = Window::keyWindow();
    presenter->m_presented = controller;
    controller->m_presenting = presenter->weak_from_this();
    auto& modalView = controller->view();
    Rect bounds = win ? win->bounds() : Screen::main().bounds();
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (win)
        win->addSubview(modalView);
    std::weak_ptr<ViewController> weakPresenter = presenter->weak_from_this();
    std::weak_ptr<ViewController> weakPresented = controller;
    auto finish = [weakPresenter, weakPresented, completion] {
        if (auto p = weakPresenter.lock())
            p->endAppearanceTransition();
        if (auto c = weakPresented.lock())
            c->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        modalView->setFrame(bounds);
        finish();
        return;
    }
    modalView->setFrame(bounds.offsetBy(0, bounds.height()));
    View::animate(modalTransitionDuration, [modalView, bounds] { modalView->setFrame(bounds); },
                  [finish](bool) { finish(); });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    if (!m_presented) {
        if (auto presenter = m_presenting.lock()) {
            presenter->dismissViewController(animated, std::move(completion));
            return;
        }
        // Inside a presented container: the container is what goes.
        ViewController* root = appearanceRoot();
        if (root != this && root->m_presenting.lock())
            root->dismissViewController(animated, std::move(completion));
        return;
    }
    auto presented = m_presented;
    // What the presented screen presented goes first, without its own animation.
    if (presented->m_presented)
        presented->dismissViewController(false);
    presented->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    if (!animated || !presented->isViewLoaded()) {
        finishDismissal(presented, std::move(completion));
        return;
    }
    auto modalView = presented->view();
    Rect to = modalView->frame().offsetBy(0, modalView->frame().height());
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    View::animate(modalTransitionDuration, [modalView, to] { modalView->setFrame(to); },
                  [weakSelf, presented, completion](bool) {
                      if (auto self = weakSelf.lock())
                          self->finishDismissal(presented, completion);
                  });
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& presented, std::function<void()> completion)
{
    if (m_presented != presented)
        return;
    if (presented->isViewLoaded())
        presented->view()->removeFromSuperview();
    presented->endAppearanceTransition();
    presented->m_presenting.reset();
    m_presented.reset();
    endAppearanceTransition();
    if (completion)
        completion();
}

std::shared_ptr<ViewController> ViewController::topOnScreen(Window* window)
{
    if (!window)
        window = Window::keyWindow();
    if (!window)
        return nullptr;
    auto current = window->rootViewController();
    while (current) {
        if (auto presented = current->presentedViewController()) {
            current = presented;
        } else if (auto nav = std::dynamic_pointer_cast<NavigationController>(current); nav && nav->topViewController()) {
            current = nav->topViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(current); tabs && tabs->selectedViewController()) {
            current = tabs->selectedViewController();
        } else {
            break;
        }
    }
    return current;
}

}
