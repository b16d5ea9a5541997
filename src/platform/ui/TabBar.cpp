#include "platform/ui/TabBar.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

namespace {

const Color kNormalTitle = Color::rgb255(146, 146, 146);
const Color kSelectedTitle = Color::rgb255(0, 122, 255);
const Color kBarColor = Color::rgb255(247, 247, 247);

}

TabBarButton::TabBarButton(std::shared_ptr<TabBarItem> item)
    : m_item(std::move(item))
    , m_imageView(std::make_shared<ImageView>())
    , m_titleLabel(std::make_shared<Label>())
    , m_badgeLabel(std::make_shared<Label>())
{
    m_imageView->setUserInteractionEnabled(false);
    m_titleLabel->setUserInteractionEnabled(false);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_badgeLabel->setUserInteractionEnabled(false);
    m_badgeLabel->setTextAlignment(TextAlignment::Center);
    m_badgeLabel->setBackgroundColor(Color::rgb255(255, 59, 48));
    m_badgeLabel->setTextColor(Color::white());
    m_badgeLabel->setFont(Font::system(13));
    m_badgeLabel->setClipsToBounds(true);
    m_badgeLabel->layer()->cornerRadius = 9;
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    addSubview(m_badgeLabel);
    refresh();
}

void TabBarButton::refresh()
{
    ControlState state = isSelected() ? ControlState::Selected : ControlState::Normal;
    auto image = isSelected() && m_item->selectedImage() ? m_item->selectedImage() : m_item->image();
    m_imageView->setImage(image);
    m_titleLabel->setText(m_item->title());
    TextAttributes attributes = m_item->titleTextAttributes(state);
    m_titleLabel->setTextColor(attributes.foregroundColor.value_or(isSelected() ? kSelectedTitle : kNormalTitle));
    m_titleLabel->setFont(attributes.font.value_or(Font::system(10)));
    const auto& badge = m_item->badgeValue();
    m_badgeLabel->setHidden(!badge.has_value());
    m_badgeLabel->setText(badge.value_or(""));
    setNeedsLayout();
}

void TabBarButton::layoutSubviews()
{
    Rect b = bounds();
    EdgeInsets insets = m_item->imageInsets();
    Size imageSize { 30, 30 };
    if (auto image = m_imageView->image(); image && !image->isPlaceholder())
        imageSize = image->size();
    double imageTop = 4 + insets.top - insets.bottom;
    m_imageView->setFrame({ (b.width() - imageSize.width) / 2 + insets.left - insets.right, imageTop,
                            imageSize.width, imageSize.height });
    Point offset = m_item->titlePositionAdjustment();
    m_titleLabel->setFrame({ offset.x, b.height() - 16 + offset.y, b.width(), 14 });
    // A long badge grows to the left rather than past the bar's edge, and never wider than its item.
    double badgeWidth = std::min(std::max(18.0, m_badgeLabel->sizeThatFits({ b.width(), 18 }).width + 10), b.width() - 4);
    double rightEdge = b.width() - 2;
    if (auto bar = superview())
        rightEdge = std::min(rightEdge + 2, bar->bounds().width() - frame().x()) - 2;
    m_badgeLabel->setFrame({ std::max(2.0, std::min(b.width() / 2 + 8, rightEdge - badgeWidth)), 2, badgeWidth, 18 });
}

TabBar::TabBar()
    : View(Rect(0, Screen::main().bounds().height() - barHeight, Screen::main().bounds().width(), barHeight))
{
    setBackgroundColor(kBarColor);
}

void TabBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setBackgroundColor(color.value_or(kBarColor));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items)
{
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    for (auto& item : m_items)
        item->onChange = nullptr;
    m_buttons.clear();
    m_items = std::move(items);
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto button = std::make_shared<TabBarButton>(m_items[i]);
        button->setTag(static_cast<int>(i));
        std::weak_ptr<View> weakBar = weak_from_this();
        int index = static_cast<int>(i);
        button->addAction(
            [weakBar, index](Control&) {
                auto bar = weakBar.lock();
                if (!bar)
                    return;
                auto& tabBar = static_cast<TabBar&>(*bar);
                if (tabBar.onSelect) {
                    auto select = tabBar.onSelect;
                    select(index);
                }
            },
            ControlEvent::TouchUpInside);
        std::weak_ptr<View> weakButton = button;
        m_items[i]->onChange = [weakButton] {
            if (auto b = weakButton.lock())
                static_cast<TabBarButton&>(*b).refresh();
        };
        addSubview(button);
        m_buttons.push_back(button);
    }
    if (m_selected >= static_cast<int>(m_items.size()))
        m_selected = -1;
    setSelectedIndex(m_selected);
    setNeedsLayout();
    layoutSubviews();
}

void TabBar::setSelectedIndex(int index)
{
    m_selected = index;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setSelected(static_cast<int>(i) == index);
}

void TabBar::layoutSubviews()
{
    Rect b = bounds();
    if (m_buttons.empty())
        return;
    double width = b.width() / static_cast<double>(m_buttons.size());
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setFrame({ width * static_cast<double>(i), 0, width, b.height() });
}

}
