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

}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate_,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ChoiceOverlay(Screen::main().bounds(), true)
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
        tapsButtonAtIndex(*button, i);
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
    present(Window::keyWindow());
}

void AlertView::clicked(int buttonIndex)
{
    if (auto d = delegate.lock())
        d->clickedButtonAtIndex(*this, buttonIndex);
}

void AlertView::dismissed(int buttonIndex)
{
    if (auto d = delegate.lock())
        d->didDismissWithButtonIndex(*this, buttonIndex);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return stack();
}

std::shared_ptr<AlertView> AlertView::topAlert()
{
    auto& showing = stack();
    return showing.empty() ? nullptr : showing.back();
}

}
