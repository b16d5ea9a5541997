#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` counts UTF-16 units of the current text.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement)
    {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

// One line of editable text. Code that sets the text sends nothing; a user's edit (typing,
// deleting, the clear button) asks the delegate, changes the text, sends EditingChanged and posts
// textDidChangeNotification with this field (a TextField*) as the object.
class TextField : public TextInput<TextField, Control> {
public:
    static constexpr const char* textDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* textDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* textDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    const char* className() const override { return "TextField"; }

    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder) { m_placeholder = std::move(placeholder); setNeedsDisplay(); }
    std::optional<Color> placeholderColor;   // unset: light grey
    Font font = Font::system(17);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Natural;
    bool secureTextEntry = false;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    TextFieldViewMode clearButtonMode = TextFieldViewMode::Never;
    TextBorderStyle borderStyle = TextBorderStyle::None;
    bool clearsOnBeginEditing = false;
    std::shared_ptr<View> leftView;
    TextFieldViewMode leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView;
    TextFieldViewMode rightViewMode = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate;

    bool isEditing() const { return m_editing; }
    // What the field shows: the text (dots when secure) or, when empty, nothing (the
    // placeholder is drawn apart).
    std::string displayedText() const;
    bool showsClearButton() const;

    bool canBecomeFirstResponder() const override;

    // A user's edits (typing, pasting, deleting) come from TextInput.
    bool userTapClearButton();
    // The return key: asks the delegate and sends EditingDidEndOnExit when it agrees.
    bool userPressReturn();

protected:
    void didTapInside(const Touch&) override;

private:
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;
    bool wantsNumericKeyboard() const override;

    std::string m_placeholder;
    bool m_editing = false;
};

}
