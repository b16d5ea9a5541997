#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fnd {

// The decimal number a text starts with, read the way the phone reads a text's decimal value:
// white space skipped, an optional sign, digits with an optional fraction and an optional
// exponent ("1.5E2"); whatever follows is left ("1234.5元" reads 1234.5). No hexadecimal, no
// "inf" or "nan" spelled out. The digits are kept as written, so that a reader needing exact
// cents or a whole part never passes through a binary float.
class DecimalNumber {
public:
    static DecimalNumber leading(std::string_view text);

    // Whether the text starts with a number at all ("abc", "-", "." and "" do not).
    bool found() const { return m_found; }
    // The characters of the number, sign and exponent included, without the white space before.
    std::string_view text() const { return m_text; }
    bool hasSign() const { return m_hasSign; }
    bool isNegative() const { return m_negative; }
    bool hasPoint() const { return m_hasPoint; }
    bool hasExponent() const { return m_hasExponent; }
    // The digits as written before and after the point; either may be empty (".5", "7.").
    std::string_view integerDigits() const { return m_integerDigits; }
    std::string_view fractionDigits() const { return m_fractionDigits; }

    // The nearest double; an infinity past the largest, zero below the smallest; 0 when none.
    double value() const;
    // The same in single precision, an infinity past the largest float.
    float floatValue() const;
    // The digits before the point with the sign, as the phone reads a text's integer value (the
    // exponent is not applied: "1e3" gives 1); held at the edges of the range.
    int64_t integerValue() const;
    // value × 10^decimals cut toward zero ("49.996" at 2 decimals is 4999, "1.5E2" is 15000);
    // nullopt when the result does not fit in 18 digits. 0 when none.
    std::optional<int64_t> scaledTruncated(int decimals) const;

private:
    bool m_found = false;
    bool m_hasSign = false;
    bool m_negative = false;
    bool m_hasPoint = false;
    bool m_hasExponent = false;
    std::string_view m_text;
    std::string_view m_integerDigits;
    std::string_view m_fractionDigits;
    // The exponent as written, held within ±maxExponent (beyond it every value is out of range).
    int64_t m_exponent = 0;

    static constexpr int64_t maxExponent = 1'000'000'000;
};

}
