#pragma once

#include <string>
#include <string_view>

namespace fnd {

// The value of one hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// Undoes percent-escaping: "%XX" becomes its byte, "+" a blank when `plusAsBlank` is set (form
// encoding); a "%" not followed by two hex digits stays as it is.
std::string percentDecode(std::string_view text, bool plusAsBlank = false);

}
