#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;

std::vector<std::shared_ptr<AlertView>>& alertStack()
{
    static std::vector<std::shared_ptr<AlertView>> stack;
    return stack;
}

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate_,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Screen::main().bounds())
    , delegate(std::move(delegate_))
    , m_title(std::move(title))
    , m_message(std::move(message))
{
    if (!cancelButtonTitle.empty()) {
        m_cancelIndex = 0;
        m_buttonTitles.push_back(std::move(cancelButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    setBackgroundColor(Color::black().withAlpha(0.4));
    m_box = std::make_shared<View>();
    m_box->setBackgroundColor(Color::rgb255(247, 247, 247));
    m_box->layer()->cornerRadius = 7;
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystem(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_messageLabel = std::make_shared<Label>();
    m_messageLabel->setFont(Font::system(13));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_box->addSubview(m_titleLabel);
    m_box->addSubview(m_messageLabel);
}

AlertView::~AlertView() = default;

int AlertView::addButtonWithTitle(std::string title)
{
    m_buttonTitles.push_back(std::move(title));
    if (m_visible)
        build();
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const
{
    int first = m_cancelIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void AlertView::build()
{
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(m_buttonTitles[static_cast<size_t>(i)]);
        button->setTitleColor(Color::rgb255(0, 122, 255));
        button->titleLabel()->setFont(i == m_cancelIndex ? Font::boldSystem(17) : Font::system(17));
        button->setTag(i);
        std::weak_ptr<View> weak = weak_from_this();
        button->addAction(
            [weak, i](Control&) {
                if (auto self = weak.lock())
                    static_cast<AlertView&>(*self).tapButtonAtIndex(i);
            },
            ControlEvent::TouchUpInside);
        m_box->addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
    layoutSubviews();
}

void AlertView::layoutSubviews()
{
    Rect b = bounds();
    double textWidth = kBoxWidth - 32;
    double titleHeight = m_title.empty() ? 0 : TextMetrics::measure(m_title, m_titleLabel->font(), { textWidth, 0 }).height;
    double messageHeight = m_message.empty() ? 0 : TextMetrics::measure(m_message, m_messageLabel->font(), { textWidth, 0 }).height;
    double y = 20;
    m_titleLabel->setFrame({ 16, y, textWidth, titleHeight });
    y += titleHeight + (titleHeight > 0 && messageHeight > 0 ? 4 : 0);
    m_messageLabel->setFrame({ 16, y, textWidth, messageHeight });
    y += messageHeight + 20;
    // Two buttons sit side by side (cancel at the left); more stack up, cancel last.
    size_t n = m_buttons.size();
    if (n == 2) {
        for (size_t i = 0; i < 2; ++i)
            m_buttons[i]->setFrame({ kBoxWidth / 2 * static_cast<double>(i), y, kBoxWidth / 2, kButtonHeight });
        y += kButtonHeight;
    } else {
        std::vector<size_t> order;
        for (size_t i = 0; i < n; ++i)
            if (static_cast<int>(i) != m_cancelIndex)
                order.push_back(i);
        if (m_cancelIndex >= 0 && static_cast<size_t>(m_cancelIndex) < n)
            order.push_back(static_cast<size_t>(m_cancelIndex));
        for (size_t i : order) {
            m_buttons[i]->setFrame({ 0, y, kBoxWidth, kButtonHeight });
            y += kButtonHeight;
        }
    }
    m_box->setFrame({ (b.width() - kBoxWidth) / 2, (b.height() - y) / 2, kBoxWidth, y });
}

void AlertView::show()
{
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    build();
    m_visible = true;
    m_clicked = false;
    auto& stack = alertStack();
    // Only the newest alert shows; the ones below come back when it goes.
    for (auto& below : stack)
        below->setHidden(true);
    stack.push_back(self);
    if (Window* window = Window::keyWindow()) {
        window->endEditing(true);
        setFrame(window->bounds());
        window->addSubview(self);
    }
}

bool AlertView::tapButton(const std::string& title)
{
    auto it = std::find(m_buttonTitles.begin(), m_buttonTitles.end(), title);
    if (it == m_buttonTitles.end())
        return false;
    return tapButtonAtIndex(static_cast<int>(it - m_buttonTitles.begin()));
}

bool AlertView::tapButtonAtIndex(int index)
{
    if (!m_visible || m_clicked || index < 0 || index >= numberOfButtons())
        return false;
    dismissWithClickedButtonIndex(index, true);
    return true;
}

void AlertView::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_visible || m_clicked)
        return;
    m_clicked = true;
    // The callbacks may drop every other reference to this alert.
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate.lock())
        d->clickedButtonAtIndex(*this, index);
    if (onClick) {
        auto handler = onClick;
        handler(*this, index);
    }
    m_visible = false;
    removeFromSuperview();
    auto& stack = alertStack();
    stack.erase(std::remove(stack.begin(), stack.end(), self), stack.end());
    if (!stack.empty())
        stack.back()->setHidden(false);
    if (auto d = delegate.lock())
        d->didDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return alertStack();
}

std::shared_ptr<AlertView> AlertView::topAlert()
{
    auto& stack = alertStack();
    return stack.empty() ? nullptr : stack.back();
}

void AlertView::dismissAll()
{
    auto stack = std::move(alertStack());
    alertStack().clear();
    for (auto& alert : stack) {
        alert->m_visible = false;
        alert->removeFromSuperview();
    }
}

}
