#include "wallet/WalletMoney.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

struct Parsed {
    bool negative = false;
    std::string_view integer;
    std::string_view fraction;
    bool point = false;
    size_t length = 0;   // characters read
};

// digits [ "." digits ] after an optional sign, as far as it goes.
Parsed readNumber(std::string_view text, bool allowSign)
{
    Parsed p;
    size_t i = 0;
    if (allowSign && i < text.size() && (text[i] == '-' || text[i] == '+')) {
        p.negative = text[i] == '-';
        ++i;
    }
    size_t start = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    p.integer = text.substr(start, i - start);
    if (i < text.size() && text[i] == '.') {
        p.point = true;
        size_t fractionStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        p.fraction = text.substr(fractionStart, i - fractionStart);
    }
    p.length = i;
    return p;
}

std::optional<int64_t> centsOf(const Parsed& p)
{
    std::string_view integer = p.integer;
    while (integer.size() > 1 && integer.front() == '0')
        integer.remove_prefix(1);
    if (integer.size() > static_cast<size_t>(WalletMoney::maxIntegerDigits))
        return std::nullopt;
    int64_t cents = 0;
    for (char c : integer)
        cents = cents * 10 + (c - '0');
    cents *= 100;
    if (!p.fraction.empty())
        cents += (p.fraction[0] - '0') * 10;
    if (p.fraction.size() > 1)
        cents += p.fraction[1] - '0';
    return p.negative ? -cents : cents;
}

}

std::optional<int64_t> WalletMoney::centsFromServerText(std::string_view text)
{
    text = trimmed(text);
    Parsed p = readNumber(text, true);
    if (p.length != text.size() || (p.integer.empty() && p.fraction.empty()))
        return std::nullopt;
    return centsOf(p);
}

std::optional<int64_t> WalletMoney::centsFromTypedText(std::string_view text)
{
    Parsed p = readNumber(text, false);
    if (p.length != text.size() || p.integer.empty() || p.fraction.size() > 2 || (p.point && p.fraction.empty()))
        return std::nullopt;
    return centsOf(p);
}

int64_t WalletMoney::centsOfLeadingNumber(std::string_view text)
{
    Parsed p = readNumber(text, false);
    if (auto cents = centsOf(p))
        return *cents;
    // More digits than any amount: larger than every bound.
    int64_t largest = 0;
    for (int i = 0; i < maxIntegerDigits; ++i)
        largest = largest * 10 + 9;
    return largest * 100 + 99;
}

std::string WalletMoney::textFromCents(int64_t cents)
{
    bool negative = cents < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    std::string out = std::to_string(magnitude / 100);
    uint64_t rest = magnitude % 100;
    out += '.';
    out += static_cast<char>('0' + rest / 10);
    out += static_cast<char>('0' + rest % 10);
    return negative ? "-" + out : out;
}
