#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"

namespace ui {

TextView::TextView()
{
    setBackgroundColor(Color::white());
}

TextView::TextView(const Rect& frame)
    : TextView()
{
    setFrame(frame);
}

void TextView::setText(std::string text)
{
    m_text = std::move(text);
    setNeedsDisplay();
}

bool TextView::canBecomeFirstResponder() const
{
    return editable && isUserInteractionEnabled() && !isHidden();
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textViewShouldBeginEditing(*this))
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
    if (auto d = delegate.lock())
        d->textViewDidBeginEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(textDidBeginEditingNotification, this);
    if (window())
        Keyboard::show(false);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->textViewShouldEndEditing(*this))
        return false;
    setCurrentFirstResponder(nullptr);
    if (auto d = delegate.lock())
        d->textViewDidEndEditing(*this);
    fnd::NotificationCenter::defaultCenter().post(textDidEndEditingNotification, this);
    Keyboard::hide();
    return true;
}

void TextView::touchesEnded(const std::vector<Touch>&)
{
    becomeFirstResponder();
}

bool TextView::userReplace(TextRange range, const std::string& replacement)
{
    if (!becomeFirstResponder())
        return false;
    auto self = shared_from_this();
    if (auto d = delegate.lock(); d && !d->shouldChangeTextInRange(*this, range, replacement))
        return false;
    m_text = utf16::replace(m_text, range, replacement);
    setNeedsDisplay();
    if (auto d = delegate.lock())
        d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().post(textDidChangeNotification, this);
    return true;
}

bool TextView::userInsertText(const std::string& text)
{
    bool changed = false;
    for (auto& piece : utf16::codePoints(text))
        changed = userReplace({ utf16::length(m_text), 0 }, piece) || changed;
    return changed;
}

bool TextView::userPasteText(const std::string& text)
{
    return userReplace({ utf16::length(m_text), 0 }, text);
}

bool TextView::userDeleteBackward()
{
    if (m_text.empty())
        return false;
    return userReplace(utf16::lastCharacter(m_text), "");
}

}
