#include "platform/ui/ActionSheet.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kRowHeight = 44;
constexpr double kTitleHeight = 44;
constexpr double kGap = 8;

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate_, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ChoiceOverlay(Screen::main().bounds(), false)
    , delegate(std::move(delegate_))
    , m_title(std::move(title))
    , m_cancelTitle(std::move(cancelButtonTitle))
{
    if (!destructiveButtonTitle.empty()) {
        m_destructiveIndex = 0;
        m_buttonTitles.push_back(std::move(destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    if (!m_cancelTitle.empty()) {
        m_cancelIndex = static_cast<int>(m_buttonTitles.size());
        m_buttonTitles.push_back(m_cancelTitle);
    }
    setBackgroundColor(std::nullopt);
    m_veil = std::make_shared<Button>();
    m_veil->setBackgroundColor(Color::black().withAlpha(0.4));
    m_veil->addAction(
        [this](Control&) {
            if (m_cancelIndex >= 0)
                tapButtonAtIndex(m_cancelIndex);
        },
        ControlEvent::TouchUpInside);
    addSubview(m_veil);
    m_panel = std::make_shared<View>();
    m_panel->setBackgroundColor(std::nullopt);
    addSubview(m_panel);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::system(13));
    m_titleLabel->setTextColor(Color::rgb255(143, 143, 143));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setBackgroundColor(Color::rgb255(247, 247, 247));
}

ActionSheet::~ActionSheet() = default;

int ActionSheet::addButtonWithTitle(std::string title)
{
    // Buttons added later go before the cancel button, which stays last.
    if (m_cancelIndex >= 0) {
        m_buttonTitles.insert(m_buttonTitles.begin() + m_cancelIndex, std::move(title));
        return m_cancelIndex++;
    }
    m_buttonTitles.push_back(std::move(title));
    return numberOfButtons() - 1;
}

void ActionSheet::build()
{
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    m_titleLabel->removeFromSuperview();
    if (!m_title.empty()) {
        m_titleLabel->setText(m_title);
        m_panel->addSubview(m_titleLabel);
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>(ButtonType::System);
        button->setTitle(m_buttonTitles[static_cast<size_t>(i)]);
        button->setTitleColor(i == m_destructiveIndex ? Color::rgb255(255, 59, 48) : Color::rgb255(0, 122, 255));
        button->titleLabel()->setFont(i == m_cancelIndex ? Font::boldSystem(20) : Font::system(20));
        button->setBackgroundColor(Color::rgb255(247, 247, 247));
        button->setTag(i);
        tapsButtonAtIndex(*button, i);
        m_panel->addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
    layoutSubviews();
}

void ActionSheet::layoutSubviews()
{
    Rect b = bounds();
    m_veil->setFrame(b);
    double width = b.width() - 2 * kGap;
    double y = 0;
    if (!m_title.empty()) {
        m_titleLabel->setFrame({ 0, y, width, kTitleHeight });
        y += kTitleHeight;
    }
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (static_cast<int>(i) == m_cancelIndex)
            continue;
        m_buttons[i]->setFrame({ 0, y, width, kRowHeight });
        y += kRowHeight;
    }
    if (m_cancelIndex >= 0 && static_cast<size_t>(m_cancelIndex) < m_buttons.size()) {
        y += kGap;
        m_buttons[static_cast<size_t>(m_cancelIndex)]->setFrame({ 0, y, width, kRowHeight });
        y += kRowHeight;
    }
    m_panel->setFrame({ kGap, b.height() - y - kGap, width, y });
}

void ActionSheet::showInView(View& view)
{
    Window* window = view.window();
    present(window ? window : Window::keyWindow());
}

void ActionSheet::clicked(int buttonIndex)
{
    if (auto d = delegate.lock())
        d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
}

void ActionSheet::dismissed(int buttonIndex)
{
    if (auto d = delegate.lock())
        d->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return stack();
}

std::shared_ptr<ActionSheet> ActionSheet::topSheet()
{
    auto& showing = stack();
    return showing.empty() ? nullptr : showing.back();
}

}
