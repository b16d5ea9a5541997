#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& replacement)
    {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView&) { }
};

// Several lines of editable text. As with TextField, only a user's edits tell the delegate
// (textViewDidChange) and post textDidChangeNotification with this view (a TextView*).
class TextView : public TextInput<TextView, View> {
public:
    static constexpr const char* textDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* textDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* textDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    TextView();
    explicit TextView(const Rect& frame);
    const char* className() const override { return "TextView"; }

    Font font = Font::system(12);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Natural;
    bool editable = true;
    bool selectable = true;
    bool scrollEnabled = true;
    EdgeInsets textContainerInset { 8, 0, 8, 0 };
    std::weak_ptr<TextViewDelegate> delegate;

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override;

    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesBegan(const std::vector<Touch>&) override { }

private:
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void didChangeText() override;
};

}
