#pragma once

#include "platform/ui/Color.h"

#include <string>

// "f14b83": the pairs at 0, 2 and 4 are red, green and blue in hexadecimal. A pair that is not
// two hex digits, or is missing from a short text, counts as 0; characters after the sixth are
// ignored.
ui::Color colorWithHexString(const std::string& hex);
ui::Color colorWithHexString(const std::string& hex, double alpha);
