#include "platform/ui/TabBarController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace ui {

TabBarController::TabBarController() = default;

TabBarController::~TabBarController()
{
    for (auto& tab : m_tabs)
        tab->m_parent.reset();
}

void TabBarController::loadView()
{
    auto container = std::make_shared<View>(Screen::main().bounds());
    container->setBackgroundColor(Color::white());
    setView(container);
    tabBar();
    if (auto selected = selectedViewController()) {
        auto& selectedView = selected->view();
        selectedView->setFrame(container->bounds());
        container->insertSubviewBelow(selectedView, m_tabBar.get());
    }
    updateTabBarVisibility();
}

const std::shared_ptr<TabBar>& TabBarController::tabBar()
{
    if (!m_tabBar) {
        m_tabBar = std::make_shared<TabBar>();
        Rect b = view()->bounds();
        m_tabBar->setFrame({ 0, b.height() - TabBar::barHeight, b.width(), TabBar::barHeight });
        std::weak_ptr<ViewController> weak = weak_from_this();
        m_tabBar->onSelect = [weak](int index) {
            if (auto self = std::static_pointer_cast<TabBarController>(weak.lock()))
                self->userSelectTab(index);
        };
        view()->addSubview(m_tabBar);
        tabBarItemsChanged();
    }
    return m_tabBar;
}

void TabBarController::tabBarItemsChanged()
{
    if (!m_tabBar)
        return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& tab : m_tabs)
        items.push_back(tab->tabBarItem());
    m_tabBar->setItems(std::move(items));
    m_tabBar->setSelectedIndex(m_selected);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const
{
    if (auto selected = selectedViewController())
        return { selected };
    return {};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_tabs.size()))
        return nullptr;
    return m_tabs[static_cast<size_t>(m_selected)];
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    auto previous = selectedViewController();
    for (auto& tab : m_tabs)
        if (std::find(controllers.begin(), controllers.end(), tab) == controllers.end())
            tab->removeFromParentViewController();
    m_tabs.clear();
    for (auto& c : controllers) {
        if (!c || std::find(m_tabs.begin(), m_tabs.end(), c) != m_tabs.end())
            continue;
        addChildViewController(c);
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(c))
            nav->adoptStack();
        m_tabs.push_back(c);
    }
    auto keep = std::find(m_tabs.begin(), m_tabs.end(), previous);
    if (keep != m_tabs.end())
        m_selected = static_cast<int>(keep - m_tabs.begin());
    else
        m_selected = m_tabs.empty() ? -1 : 0;
    tabBarItemsChanged();
    showSelected(previous);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || index == m_selected)
        return;
    auto previous = selectedViewController();
    m_selected = index;
    if (m_tabBar)
        m_tabBar->setSelectedIndex(index);
    showSelected(previous);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    auto it = std::find(m_tabs.begin(), m_tabs.end(), controller);
    if (it != m_tabs.end())
        setSelectedIndex(static_cast<int>(it - m_tabs.begin()));
}

void TabBarController::userSelectTab(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || !m_tabs[static_cast<size_t>(index)]->tabBarItem()->enabled)
        return;
    if (index == m_selected) {
        // A second tap on the selected tab goes back to the root of its stack.
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController()))
            nav->popToRootViewController(true);
        return;
    }
    setSelectedIndex(index);
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& previous)
{
    auto current = selectedViewController();
    if (!isViewLoaded()) {
        return;
    }
    if (previous == current) {
        updateTabBarVisibility();
        return;
    }
    bool onScreen = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    if (current)
        current->view();
    if (onScreen && previous)
        previous->beginAppearanceTransition(false, false);
    if (onScreen && current)
        current->beginAppearanceTransition(true, false);
    if (previous && previous->isViewLoaded() && previous->view()->superview() == view().get())
        previous->view()->removeFromSuperview();
    if (current) {
        auto& currentView = current->view();
        currentView->setFrame(view()->bounds());
        view()->insertSubviewBelow(currentView, tabBar().get());
    }
    if (onScreen && previous)
        previous->endAppearanceTransition();
    if (onScreen && current)
        current->endAppearanceTransition();
    updateTabBarVisibility();
}

bool TabBarController::isTabBarHidden() const
{
    return m_tabBar && m_tabBar->isHidden();
}

void TabBarController::updateTabBarVisibility()
{
    if (!m_tabBar)
        return;
    bool hide = false;
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        const auto& stack = nav->viewControllers();
        // The root never hides the bar; any screen above it that asked to does, for as long as
        // it is in the stack.
        for (size_t i = 1; i < stack.size(); ++i)
            if (stack[i]->hidesBottomBarWhenPushed)
                hide = true;
    }
    m_tabBar->setHidden(hide);
}

}
