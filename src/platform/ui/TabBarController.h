#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class TabBar;

// Tabs of screens (usually navigation controllers) with the tab bar at the bottom. Only the
// selected tab's screen is on the screen. The tab bar hides while the selected navigation stack
// holds a screen, above its root, that asked to hide the bottom bar when pushed.
class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;
    const char* className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_tabs; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    const std::shared_ptr<TabBar>& tabBar();
    bool isTabBarHidden() const;

    // A tap on tab `index` (the driver's path; the tab bar's buttons come here too).
    void userSelectTab(int index);
    // Called by the navigation controllers inside when their stack changes.
    void updateTabBarVisibility();
    // Called when a tab's item was replaced.
    void tabBarItemsChanged();

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void showSelected(const std::shared_ptr<ViewController>& previous);

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    int m_selected = -1;
    std::shared_ptr<TabBar> m_tabBar;
};

}
