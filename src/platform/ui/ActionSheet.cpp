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

std::vector<std::shared_ptr<ActionSheet>>& sheetStack()
{
    static std::vector<std::shared_ptr<ActionSheet>> stack;
    return stack;
}

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate_, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Screen::main().bounds())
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

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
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
        std::weak_ptr<View> weak = weak_from_this();
        button->addAction(
            [weak, i](Control&) {
                if (auto self = weak.lock())
                    static_cast<ActionSheet&>(*self).tapButtonAtIndex(i);
            },
            ControlEvent::TouchUpInside);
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
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    build();
    m_visible = true;
    m_clicked = false;
    sheetStack().push_back(self);
    Window* window = view.window();
    if (!window)
        window = Window::keyWindow();
    if (window) {
        window->endEditing(true);
        setFrame(window->bounds());
        window->addSubview(self);
    }
}

bool ActionSheet::tapButton(const std::string& title)
{
    auto it = std::find(m_buttonTitles.begin(), m_buttonTitles.end(), title);
    if (it == m_buttonTitles.end())
        return false;
    return tapButtonAtIndex(static_cast<int>(it - m_buttonTitles.begin()));
}

bool ActionSheet::tapButtonAtIndex(int index)
{
    if (!m_visible || m_clicked || index < 0 || index >= numberOfButtons())
        return false;
    dismissWithClickedButtonIndex(index, true);
    return true;
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_visible || m_clicked)
        return;
    m_clicked = true;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate.lock())
        d->actionSheetClickedButtonAtIndex(*this, index);
    if (onClick) {
        auto handler = onClick;
        handler(*this, index);
    }
    m_visible = false;
    removeFromSuperview();
    auto& stack = sheetStack();
    stack.erase(std::remove(stack.begin(), stack.end(), self), stack.end());
    if (auto d = delegate.lock())
        d->actionSheetDidDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return sheetStack();
}

std::shared_ptr<ActionSheet> ActionSheet::topSheet()
{
    auto& stack = sheetStack();
    return stack.empty() ? nullptr : stack.back();
}

void ActionSheet::dismissAll()
{
    auto stack = std::move(sheetStack());
    sheetStack().clear();
    for (auto& sheet : stack) {
        sheet->m_visible = false;
        sheet->removeFromSuperview();
    }
}

}
