#include "platform/ui/TextField.h"

namespace ui {

TextField::TextField()
{
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

TextField::TextField(const Rect& frame)
    : TextField()
{
    setFrame(frame);
}

std::string TextField::displayedText() const
{
    if (!secureTextEntry)
        return m_text;
    std::string dots;
    for (size_t i = 0; i < utf16::codePoints(m_text).size(); ++i)
        dots += "\u2022";
    return dots;
}

bool TextField::showsClearButton() const
{
    if (m_text.empty())
        return false;
    switch (clearButtonMode) {
    case TextFieldViewMode::Always:
        return true;
    case TextFieldViewMode::WhileEditing:
        return m_editing;
    case TextFieldViewMode::UnlessEditing:
        return !m_editing;
    case TextFieldViewMode::Never:
        break;
    }
    return false;
}

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled() && isUserInteractionEnabled() && !isHidden();
}

bool TextField::wantsNumericKeyboard() const
{
    return keyboardType == KeyboardType::NumberPad || keyboardType == KeyboardType::PhonePad
        || keyboardType == KeyboardType::DecimalPad;
}

bool TextField::shouldBeginEditing()
{
    auto d = delegate.lock();
    return !d || d->textFieldShouldBeginEditing(*this);
}

void TextField::didBeginEditing()
{
    m_editing = true;
    if (clearsOnBeginEditing)
        m_text.clear();
    if (auto d = delegate.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
}

bool TextField::shouldEndEditing()
{
    auto d = delegate.lock();
    return !d || d->textFieldShouldEndEditing(*this);
}

void TextField::didEndEditing()
{
    m_editing = false;
    if (auto d = delegate.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
}

bool TextField::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate.lock();
    return !d || d->shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::didChangeText()
{
    sendActionsForControlEvents(ControlEvent::EditingChanged);
}

void TextField::didTapInside(const Touch&)
{
    becomeFirstResponder();
}

bool TextField::userTapClearButton()
{
    if (!becomeFirstResponder() || m_text.empty())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldClear(*this))
        return false;
    m_text.clear();
    textDidChange();
    return true;
}

bool TextField::userPressReturn()
{
    if (!isFirstResponder())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldReturn(*this))
        return false;
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    return true;
}

}
