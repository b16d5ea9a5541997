#include "platform/foundation/DecimalNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fnd {

namespace {

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t digitsFrom(std::string_view text, size_t i)
{
    size_t end = i;
    while (end < text.size() && isDecimalDigit(text[end]))
        ++end;
    return end;
}

}

DecimalNumber DecimalNumber::leading(std::string_view text)
{
    DecimalNumber number;
    size_t start = 0;
    while (start < text.size() && isWhiteSpace(text[start]))
        ++start;
    size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.m_hasSign = true;
        number.m_negative = text[i] == '-';
        ++i;
    }
    size_t end = digitsFrom(text, i);
    number.m_integerDigits = text.substr(i, end - i);
    i = end;
    if (i < text.size() && text[i] == '.') {
        end = digitsFrom(text, i + 1);
        number.m_hasPoint = true;
        number.m_fractionDigits = text.substr(i + 1, end - i - 1);
        i = end;
    }
    if (number.m_integerDigits.empty() && number.m_fractionDigits.empty())
        return DecimalNumber();
    // An exponent counts only with at least one digit: "1e" and "1e+" are 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            negativeExponent = text[j++] == '-';
        end = digitsFrom(text, j);
        if (end > j) {
            int64_t exponent = 0;
            for (size_t k = j; k < end; ++k)
                exponent = std::min(exponent * 10 + (text[k] - '0'), maxExponent);
            number.m_hasExponent = true;
            number.m_exponent = negativeExponent ? -exponent : exponent;
            i = end;
        }
    }
    number.m_found = true;
    number.m_text = text.substr(start, i - start);
    return number;
}

double DecimalNumber::value() const
{
    if (!m_found)
        return 0;
    // The standard reader takes no "+".
    std::string_view span = m_text.substr(m_hasSign && !m_negative ? 1 : 0);
    double result = 0;
    auto [end, error] = std::from_chars(span.data(), span.data() + span.size(), result, std::chars_format::general);
    (void)end;
    if (error != std::errc::result_out_of_range)
        return error == std::errc() ? result : 0.0;
    // Past the range one way or the other: the place of the first significant digit tells which.
    int64_t place = static_cast<int64_t>(m_integerDigits.size());
    std::string_view digits = m_integerDigits;
    size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        first = m_fractionDigits.find_first_not_of('0');
        place = first == std::string_view::npos ? 0 : -static_cast<int64_t>(first);
    } else {
        place -= static_cast<int64_t>(first);
    }
    const double magnitude = place + m_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return m_negative ? -magnitude : magnitude;
}

float DecimalNumber::floatValue() const
{
    const double wide = value();
    if (std::fabs(wide) > static_cast<double>(std::numeric_limits<float>::max()))
        return wide < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(wide);
}

int64_t DecimalNumber::integerValue() const
{
    // Gathered as a negative number so that the lowest value fits.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (char c : m_integerDigits) {
        const int digit = c - '0';
        if (value < (lowest + digit) / 10)
            return m_negative ? lowest : std::numeric_limits<int64_t>::max();
        value = value * 10 - digit;
    }
    if (m_negative)
        return value;
    return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
}

std::optional<int64_t> DecimalNumber::scaledTruncated(int decimals) const
{
    constexpr int64_t limit = 999'999'999'999'999'999;
    // The digits without their point, and how many of them lie before the point once the
    // exponent and the scale have moved it.
    const int64_t before = static_cast<int64_t>(m_integerDigits.size()) + m_exponent + decimals;
    int64_t result = 0;
    const int64_t written = static_cast<int64_t>(m_integerDigits.size() + m_fractionDigits.size());
    for (int64_t i = 0; i < before; ++i) {
        char c = '0';
        if (i < written) {
            const size_t at = static_cast<size_t>(i);
            c = at < m_integerDigits.size() ? m_integerDigits[at] : m_fractionDigits[at - m_integerDigits.size()];
        } else if (result == 0) {
            break;   // nothing but zeros left to shift in
        }
        if (result > (limit - (c - '0')) / 10)
            return std::nullopt;
        result = result * 10 + (c - '0');
    }
    return m_negative ? -result : result;
}

}
