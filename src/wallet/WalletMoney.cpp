/*
 * Converts between decimal text and whole cents. Each reader parses with fnd::DecimalNumber, keeps
 * two decimal places by truncation and accepts only values within plus or minus largestCents.
 * textFromCents writes cents back as yuan with exactly two decimals.
 */
#include "wallet/WalletMoney.h"

#include "platform/foundation/DecimalNumber.h"

namespace {

constexpr int64_t largestCents()
{
    int64_t largest = 0;
    // There are maxIntegerDigits + 2 nines: 13 yuan digits and 2 cent digits make 999999999999999
    // cents, far inside int64_t.
    for (int i = 0; i < WalletMoney::maxIntegerDigits + 2; ++i)
        largest = largest * 10 + 9;
    return largest;
}

// The number's cents, when within the amounts handled.
std::optional<int64_t> centsOf(const fnd::DecimalNumber& number)
{
    auto cents = number.scaledTruncated(2);
    // A missing scaled value and anything out of range both give nullopt.
    if (!cents || *cents > largestCents() || *cents < -largestCents())
        return std::nullopt;
    return cents;
}

}

std::optional<int64_t> WalletMoney::centsFromServerText(std::string_view text)
{
    const auto number = fnd::DecimalNumber::leading(text);
    if (!number.found())
        return std::nullopt;
    return centsOf(number);
}

std::optional<int64_t> WalletMoney::centsFromTypedText(std::string_view text)
{
    const auto number = fnd::DecimalNumber::leading(text);
    // Only the form digits[.d or .dd] passes. So "12." (point without digits), ".5" (no integer
    // digit), "1.234" and "+1" are all refused, as is any trailing text.
    if (number.text() != text || number.hasSign() || number.hasExponent() || number.integerDigits().empty()
        || number.fractionDigits().size() > 2 || (number.hasPoint() && number.fractionDigits().empty()))
        return std::nullopt;
    return centsOf(number);
}

int64_t WalletMoney::centsOfLeadingNumber(std::string_view text)
{
    const auto number = fnd::DecimalNumber::leading(text);
    if (!number.found())
        return 0;
    if (auto cents = centsOf(number))
        return *cents;
    // More than any amount: beyond every bound.
    return number.isNegative() ? -largestCents() : largestCents();
}

std::string WalletMoney::textFromCents(int64_t cents)
{
    bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the lowest int64_t value from overflowing.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string out = std::to_string(magnitude / 100);
    uint64_t rest = magnitude % 100;
    // 5 cents becomes "0.05" and 123450 becomes "1234.50".
    out += '.';
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
    return negative ? "-" + out : out;
}
