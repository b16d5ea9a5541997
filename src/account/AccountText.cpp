#include "account/AccountText.h"

#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"

size_t accountTextLength(const std::string& text)
{
    return ui::utf16::length(text);
}

std::string accountDigitsOnly(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            out += c;
    }
    return out;
}

bool accountCutField(ui::TextField& field, size_t maxLength)
{
    const std::string& text = field.text();
    if (ui::utf16::length(text) <= maxLength)
        return false;
    field.setText(text.substr(0, ui::utf16::byteOffset(text, maxLength)));
    return true;
}
