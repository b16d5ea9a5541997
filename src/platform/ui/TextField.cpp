#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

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

void TextField::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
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

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    if (auto d = delegate.lock(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    if (auto current = currentFirstResponder()) {
        // Focus moves between inputs: the keyboard stays up.
        Keyboard::beginFocusChange();
        bool resigned = current->resignFirstResponder();
        Keyboard::endFocusChange();
        if (!resigned)
            return false;
    }
    setCurrentFirstResponder(self);
    m_editing = true;
    if (clearsOnBeginEditing)
        m_text.clear();
    if (auto d = delegate.lock())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    fnd::NotificationCenter::defaultCenter().post(textDidBeginEditingNotification, this);
    if (window())
        Keyboard::show(keyboardType == KeyboardType::NumberPad || keyboardType == KeyboardType::PhonePad
                       || keyboardType == KeyboardType::DecimalPad);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    setCurrentFirstResponder(nullptr);
    m_editing = false;
    if (auto d = delegate.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    fnd::NotificationCenter::defaultCenter().post(textDidEndEditingNotification, this);
    Keyboard::hide();
    return true;
}

void TextField::didTapInside(const Touch&)
{
    becomeFirstResponder();
}

void TextField::textDidChange()
{
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(textDidChangeNotification, this);
}

bool TextField::userReplace(TextRange range, const std::string& replacement)
{
    if (!becomeFirstResponder())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement))
        return false;
    m_text = utf16::replace(m_text, range, replacement);
    textDidChange();
    return true;
}

bool TextField::userInsertText(const std::string& text)
{
    bool changed = false;
    for (auto& piece : utf16::codePoints(text))
        changed = userReplace({ utf16::length(m_text), 0 }, piece) || changed;
    return changed;
}

bool TextField::userPasteText(const std::string& text)
{
    return userReplace({ utf16::length(m_text), 0 }, text);
}

bool TextField::userDeleteBackward()
{
    if (m_text.empty())
        return false;
    return userReplace(utf16::lastCharacter(m_text), "");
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
