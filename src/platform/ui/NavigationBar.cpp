#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kSideMargin = 8;
constexpr double kMinButtonWidth = 44;
const Color kDefaultTint = Color::rgb255(0, 122, 255);

}

NavigationBar::NavigationBar()
    : View(Rect(0, 0, Screen::main().bounds().width(), barHeight))
{
    setUp();
}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame)
{
    setUp();
}

void NavigationBar::setUp()
{
    setBackgroundColor(Color::rgb255(247, 247, 247));
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setFont(Font::boldSystem(17));
    addSubview(m_titleLabel);
}

void NavigationBar::setBarTintColor(std::optional<Color> color)
{
    m_barTintColor = color;
    setBackgroundColor(color ? color : std::optional<Color>(Color::rgb255(247, 247, 247)));
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes)
{
    m_titleAttributes = attributes;
    rebuild();
}

std::shared_ptr<View> NavigationBar::titleView() const
{
    if (m_customTitle)
        return m_customTitle;
    return m_titleLabel;
}

void NavigationBar::showItem(std::shared_ptr<NavigationItem> item, std::shared_ptr<NavigationItem> backItem)
{
    if (m_item && m_item != item)
        m_item->onChange = nullptr;
    m_item = std::move(item);
    m_backItem = std::move(backItem);
    if (m_item) {
        std::weak_ptr<View> weak = weak_from_this();
        m_item->onChange = [weak] {
            if (auto self = weak.lock())
                static_cast<NavigationBar&>(*self).rebuild();
        };
    }
    rebuild();
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    if (!item)
        return nullptr;
    if (item->customView)
        return item->customView;
    // Pictures keep their own colours; titles take the tint.
    auto button = std::make_shared<Button>(item->image ? ButtonType::Custom : ButtonType::System);
    Color tint = item->tintColor.value_or(tintColor().value_or(kDefaultTint));
    if (item->image)
        button->setImage(item->image);
    else
        button->setTitle(item->title);
    button->setTitleColor(tint);
    button->titleLabel()->setFont(item->style == BarButtonItemStyle::Done ? Font::boldSystem(17) : Font::system(17));
    button->setEnabled(item->enabled);
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](Control&) {
            if (auto strong = weakItem.lock())
                strong->sendAction();
        },
        ControlEvent::TouchUpInside);
    return button;
}

void NavigationBar::rebuild()
{
    for (auto* part : { &m_left, &m_right, &m_customTitle })
        if (*part) {
            (*part)->removeFromSuperview();
            part->reset();
        }
    if (m_back) {
        m_back->removeFromSuperview();
        m_back.reset();
    }
    if (m_titleAttributes.foregroundColor)
        m_titleLabel->setTextColor(*m_titleAttributes.foregroundColor);
    else
        m_titleLabel->setTextColor(Color::black());
    m_titleLabel->setFont(m_titleAttributes.font.value_or(Font::boldSystem(17)));

    if (!m_item) {
        m_titleLabel->setText("");
        setNeedsLayout();
        return;
    }
    m_titleLabel->setText(m_item->title());
    m_titleLabel->setHidden(m_item->titleView() != nullptr);
    if (m_item->titleView()) {
        m_customTitle = m_item->titleView();
        addSubview(m_customTitle);
    }
    if (m_item->leftBarButtonItem()) {
        m_left = viewForItem(m_item->leftBarButtonItem());
        addSubview(m_left);
    } else if (m_backItem && !m_item->hidesBackButton()) {
        std::string text = "返回";
        if (m_backItem->backBarButtonItem && !m_backItem->backBarButtonItem->title.empty())
            text = m_backItem->backBarButtonItem->title;
        else if (!m_backItem->title().empty())
            text = m_backItem->title();
        m_back = std::make_shared<Button>(ButtonType::System);
        m_back->setTitle("‹ " + text);
        m_back->setTitleColor(tintColor().value_or(kDefaultTint));
        std::weak_ptr<View> weak = weak_from_this();
        m_back->addAction(
            [weak](Control&) {
                auto self = weak.lock();
                if (!self)
                    return;
                auto& bar = static_cast<NavigationBar&>(*self);
                if (bar.onBack) {
                    auto back = bar.onBack;
                    back();
                }
            },
            ControlEvent::TouchUpInside);
        addSubview(m_back);
    }
    if (m_item->rightBarButtonItem()) {
        m_right = viewForItem(m_item->rightBarButtonItem());
        addSubview(m_right);
    }
    setNeedsLayout();
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    Rect b = bounds();
    double top = std::max(0.0, b.height() - (barHeight - statusBarHeight));
    double rowHeight = b.height() - top;
    auto place = [&](const std::shared_ptr<View>& view, bool left) {
        if (!view)
            return 0.0;
        Size size = view->frame().size;
        bool custom = (left && m_item && m_item->leftBarButtonItem() && m_item->leftBarButtonItem()->customView)
            || (!left && m_item && m_item->rightBarButtonItem() && m_item->rightBarButtonItem()->customView);
        if (!custom) {
            size = view->sizeThatFits({ b.width() / 3, rowHeight });
            size.width = std::max(kMinButtonWidth, size.width);
            size.height = rowHeight;
        }
        double x = left ? kSideMargin : b.width() - kSideMargin - size.width;
        view->setFrame({ x, top + (rowHeight - size.height) / 2, size.width, size.height });
        return size.width;
    };
    double leftWidth = place(m_left ? m_left : std::static_pointer_cast<View>(m_back), true);
    double rightWidth = place(m_right, false);
    double side = std::max(leftWidth, rightWidth) + kSideMargin * 2;
    if (m_customTitle) {
        Size size = m_customTitle->frame().size;
        m_customTitle->setFrame({ (b.width() - size.width) / 2, top + (rowHeight - size.height) / 2, size.width, size.height });
    }
    m_titleLabel->setFrame({ side, top, std::max(0.0, b.width() - 2 * side), rowHeight });
}

}
