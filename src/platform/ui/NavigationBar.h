#pragma once

#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class Button;
class Label;
class NavigationItem;

// The bar at the top of a navigation stack: the top screen's title (or title view) and its bar
// items, or a back button when the screen sets no left item. It covers the status bar area too:
// 64 points high, screens start their content below it.
class NavigationBar : public View {
public:
    static constexpr double barHeight = 64;
    static constexpr double statusBarHeight = 20;

    NavigationBar();
    explicit NavigationBar(const Rect& frame);
    const char* className() const override { return "NavigationBar"; }

    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);
    const TextAttributes& titleTextAttributes() const { return m_titleAttributes; }
    void setTitleTextAttributes(const TextAttributes& attributes);
    bool translucent = true;

    // Shows `item`; `backItem` is the item of the screen below (none at a stack's root).
    void showItem(std::shared_ptr<NavigationItem> item, std::shared_ptr<NavigationItem> backItem);
    const std::shared_ptr<NavigationItem>& topItem() const { return m_item; }
    // What a tap on the back button does.
    std::function<void()> onBack;

    // The parts on show (nullptr when absent), for tests.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<View> titleView() const;
    std::shared_ptr<View> leftView() const { return m_left; }
    std::shared_ptr<View> rightView() const { return m_right; }
    std::shared_ptr<Button> backButton() const { return m_back; }

    void layoutSubviews() override;

private:
    void setUp();
    void rebuild();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<class BarButtonItem>& item);

    std::optional<Color> m_barTintColor;
    TextAttributes m_titleAttributes;
    std::shared_ptr<NavigationItem> m_item;
    std::shared_ptr<NavigationItem> m_backItem;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_customTitle;
    std::shared_ptr<View> m_left;
    std::shared_ptr<View> m_right;
    std::shared_ptr<Button> m_back;
};

}
