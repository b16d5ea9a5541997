#pragma once

#include <string>

// Checks and clean-ups of texts (UTF-8). Lengths and positions count UTF-16 units, as the phone
// does, so a character outside the basic plane counts twice.

// 0 for an empty text; else 2 for each CJK ideograph (U+4E00 to U+9FFF) and 1 for anything else.
int stringByteOfLenght(const std::string& text);
// Case-sensitive; an empty `other` is never contained.
bool stringIsIncludeString(const std::string& text, const std::string& other);
// Whole-text match of one of the mainland mobile-number forms.
bool stringIsRightPhoneNumberFormat(const std::string& text);
bool stringIsValidateEmail(const std::string& text);
// The first character is an English letter or a common CJK ideograph (U+4E00 to U+9FA5).
bool stringFirstIsChineseOrLetter(const std::string& text);
// Chinese characters spelled in Latin letters without tone marks, then purified ("中文" gives
// "zhongwen").
std::string stringChangedFromChineseToPinYin(const std::string& text);
// Without "<", ">" and " " (how a device token prints).
std::string stringToPurifiedString(const std::string& text);
std::string stringByRemoveDots(const std::string& text);
std::string stringByRemoveSpaces(const std::string& text);
// "10.500" gives "10.5", "10.00" and "10." give "10". A text without "." or with more than one
// comes back unchanged: there is no single number to tidy.
std::string stringByRemoveZero(const std::string& text);
// Width of the text in the system font of `fontSize` on lines no taller than `height` allows.
double stringSizeWidthWithFontSize(const std::string& text, double fontSize, double height);
// Height of the text wrapped to `width` in the system font, and in the bold system font.
double stringSizeHeightWithFontSize(const std::string& text, double fontSize, double width);
double stringSizeHeightWithBoldFontSize(const std::string& text, double fontSize, double width);
// 6 to 20 English letters or digits.
bool stringIsRightPasswordFormat(const std::string& text);
// Exactly one English letter.
bool stringIsEnglishLetter(const std::string& text);
// The number at the start of the text, as the phone reads a text's integer and decimal value:
// leading white space, a sign, then digits (and for the decimal value a fraction and an
// exponent); 0 when the text does not start with a number.
long long stringIntegerValue(const std::string& text);
double stringDoubleValue(const std::string& text);
