#pragma once

#include <cstddef>
#include <string>

namespace ui {
class TextField;
}

// Text rules the account screens share. Lengths count UTF-16 units, as the phone's fields do.

// Characters in the text.
size_t accountTextLength(const std::string& text);
// Only the ASCII digits of the text: a phone number is nothing else, whether typed or pasted.
std::string accountDigitsOnly(const std::string& text);
// Cuts the field's text to its first `maxLength` characters when it is longer. Returns whether
// it cut.
bool accountCutField(ui::TextField& field, size_t maxLength);
