#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class ImageView;
class Label;

// One tab's button in the tab bar: image over title, a badge at the top right.
class TabBarButton : public Control {
public:
    explicit TabBarButton(std::shared_ptr<TabBarItem> item);
    const char* className() const override { return "TabBarButton"; }

    const std::shared_ptr<TabBarItem>& item() const { return m_item; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    // Shown only while the item has a badge value.
    const std::shared_ptr<Label>& badgeLabel() const { return m_badgeLabel; }
    void refresh();
    void layoutSubviews() override;

protected:
    void stateDidChange() override { refresh(); }

private:
    std::shared_ptr<TabBarItem> m_item;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_badgeLabel;
};

// The bar of tabs at the bottom of a tab bar controller.
class TabBar : public View {
public:
    static constexpr double barHeight = 49;

    TabBar();
    const char* className() const override { return "TabBar"; }

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return m_buttons; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::optional<Color> barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);

    // A tap on a tab's button.
    std::function<void(int index)> onSelect;

    void layoutSubviews() override;

private:
    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<TabBarButton>> m_buttons;
    int m_selected = -1;
    std::optional<Color> m_barTintColor;
};

}
