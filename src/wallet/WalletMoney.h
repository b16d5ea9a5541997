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

    // An amount sent by the server: the decimal value of the number the text starts with
    // ("1234.5元" is 123450, "1e3" is 100000), as fnd::DecimalNumber reads it. Digits beyond the
    // cents are cut (49.996 is 49.99, never 50). nullopt when the text does not start with a
    // number, or the number is beyond the amounts handled.
    static std::optional<int64_t> centsFromServerText(std::string_view text);
    // An amount the host typed: digits, optionally a point and one or two more digits; no sign,
    // no blank, no exponent, nothing else. nullopt when the text is not such an amount.
    static std::optional<int64_t> centsFromTypedText(std::string_view text);
    // The decimal value of the text's start as the amount filter compares it while typing: 0 for
    // no number, and beyond the amounts handled the largest (or lowest) amount.
    static int64_t centsOfLeadingNumber(std::string_view text);
    // Yuan only, the cents cut off.
    static int64_t yuan(int64_t cents) { return cents / 100; }
    // "1234.50", "-3.00", "0.08".
    static std::string textFromCents(int64_t cents);
};
