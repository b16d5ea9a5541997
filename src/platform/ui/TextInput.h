#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

// What a one-line field and a text view share about typing: the text, a user's edits at its end
// (each offered to the delegate first as a UTF-16 range), and focus moving between inputs.
// `Self` is the input itself: it answers the hooks (its delegate's say and what it does around
// each step) and names the notifications, which carry a `Self*` as their object.
template <class Self, class Base>
class TextInput : public Base {
public:
    const std::string& text() const { return m_text; }
    // From code: nothing is told.
    void setText(std::string text)
    {
        m_text = std::move(text);
        this->setNeedsDisplay();
    }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // A user's edits, at the end of the text (where the caret is after typing). Typing takes
    // focus first; each character is offered on its own, as keys are pressed, and pasting offers
    // the whole text at once. Each returns whether anything changed.
    bool userInsertText(const std::string& text);
    bool userPasteText(const std::string& text);
    bool userDeleteBackward();
    // Select all, then delete: one edit of the whole text.
    bool userDeleteAll();

protected:
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual void didEndEditing() = 0;
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    virtual void didChangeText() = 0;
    virtual bool wantsNumericKeyboard() const { return false; }

    // After a user's edit: redraw, let the input react, then post its text-did-change notification.
    void textDidChange();

    std::string m_text;

private:
    bool userReplace(TextRange range, const std::string& replacement);
    Self* asSelf() { return static_cast<Self*>(this); }
};

template <class Self, class Base>
bool TextInput<Self, Base>::becomeFirstResponder()
{
    if (this->isFirstResponder())
        return true;
    if (!this->canBecomeFirstResponder())
        return false;
    auto keep = this->shared_from_this();
    if (!shouldBeginEditing())
        return false;
    if (auto current = View::currentFirstResponder()) {
        // Focus moves between inputs: the keyboard stays up.
        Keyboard::beginFocusChange();
        bool resigned = current->resignFirstResponder();
        Keyboard::endFocusChange();
        if (!resigned)
            return false;
    }
    View::setCurrentFirstResponder(keep);
    didBeginEditing();
    fnd::NotificationCenter::defaultCenter().post(Self::textDidBeginEditingNotification, asSelf());
    if (this->window())
        Keyboard::show(wantsNumericKeyboard());
    return true;
}

template <class Self, class Base>
bool TextInput<Self, Base>::resignFirstResponder()
{
    if (!this->isFirstResponder())
        return true;
    auto keep = this->shared_from_this();
    if (!shouldEndEditing())
        return false;
    View::setCurrentFirstResponder(nullptr);
    didEndEditing();
    fnd::NotificationCenter::defaultCenter().post(Self::textDidEndEditingNotification, asSelf());
    Keyboard::hide();
    return true;
}

template <class Self, class Base>
void TextInput<Self, Base>::textDidChange()
{
    this->setNeedsDisplay();
    didChangeText();
    fnd::NotificationCenter::defaultCenter().post(Self::textDidChangeNotification, asSelf());
}

template <class Self, class Base>
bool TextInput<Self, Base>::userReplace(TextRange range, const std::string& replacement)
{
    if (!becomeFirstResponder())
        return false;
    auto keep = this->shared_from_this();
    if (!shouldChangeText(range, replacement))
        return false;
    m_text = utf16::replace(m_text, range, replacement);
    textDidChange();
    return true;
}

template <class Self, class Base>
bool TextInput<Self, Base>::userInsertText(const std::string& text)
{
    bool changed = false;
    for (auto& piece : utf16::codePoints(text))
        changed = userReplace({ utf16::length(m_text), 0 }, piece) || changed;
    return changed;
}

template <class Self, class Base>
bool TextInput<Self, Base>::userPasteText(const std::string& text)
{
    return userReplace({ utf16::length(m_text), 0 }, text);
}

template <class Self, class Base>
bool TextInput<Self, Base>::userDeleteBackward()
{
    if (m_text.empty())
        return false;
    return userReplace(utf16::lastCharacter(m_text), "");
}

template <class Self, class Base>
bool TextInput<Self, Base>::userDeleteAll()
{
    if (m_text.empty())
        return false;
    return userReplace({ 0, utf16::length(m_text) }, "");
}

}
