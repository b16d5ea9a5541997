#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Money as whole cents. The server writes amounts as decimal text ("1234.5", "-3", "0.80"); they
// are read into integers once, so that no comparison or sum ever meets a rounded float.
class WalletMoney {
public:
    // Amounts beyond this many yuan digits are not money this app handles.
    static constexpr int maxIntegerDigits = 13;

    // An amount sent by the server: an optional sign, digits, an optional point and digits;
    // blanks around it are allowed. Digits beyond the cents are cut (49.996 is 49.99, never 50).
    // nullopt for anything else.
    static std::optional<int64_t> centsFromServerText(std::string_view text);
    // An amount the host typed: digits, optionally a point and one or two more digits; no sign,
    // no blank, nothing else. nullopt when the text is not such an amount.
    static std::optional<int64_t> centsFromTypedText(std::string_view text);
    // The value of the numeric start of a text ("12.3abc" is 1230, "abc" is 0), cut to cents and
    // capped at the largest amount handled; what the amount filter compares while typing.
    static int64_t centsOfLeadingNumber(std::string_view text);
    // Yuan only, the cents cut off.
    static int64_t yuan(int64_t cents) { return cents / 100; }
    // "1234.50", "-3.00", "0.08".
    static std::string textFromCents(int64_t cents);
};
