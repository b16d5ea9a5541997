#include "net/FixedDate.h"

#include <array>
#include <chrono>
#include <cmath>

namespace {

// Before 1600 the locale-aware calendar switches to the Julian one; after 9999 a year has more
// digits than its field.
constexpr int firstYear = 1600;
constexpr int lastYear = 9999;

std::optional<int> digits(std::string_view text, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<unsigned> month(std::string_view name)
{
    static constexpr std::array<std::string_view, 12> names { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<unsigned>(i + 1);
    return std::nullopt;
}

void appendNumber(std::string& out, int value, int width)
{
    char buffer[4];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(buffer, static_cast<size_t>(width));
}

}

std::optional<double> FixedDate::parseHeaderDate(std::string_view text)
{
    // "dd Mon yyyy HH:mm:ss"
    if (text.size() != 20 || text[2] != ' ' || text[6] != ' ' || text[11] != ' ' || text[14] != ':' || text[17] != ':')
        return std::nullopt;
    auto day = digits(text, 0, 2);
    auto monthNumber = month(text.substr(3, 3));
    auto year = digits(text, 7, 4);
    auto hour = digits(text, 12, 2);
    auto minute = digits(text, 15, 2);
    auto second = digits(text, 18, 2);
    if (!day || !monthNumber || !year || !hour || !minute || !second)
        return std::nullopt;
    if (*year < firstYear || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    std::chrono::year_month_day date { std::chrono::year(*year), std::chrono::month(*monthNumber),
                                       std::chrono::day(static_cast<unsigned>(*day)) };
    if (!date.ok())
        return std::nullopt;
    auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return static_cast<double>(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second;
}

std::optional<std::string> FixedDate::formatDigits(std::string_view pattern, double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const double whole = std::floor(seconds);
    const double dayNumber = std::floor(whole / 86400.0);
    // Far outside the years below; keeps the conversion to an integer defined.
    if (std::abs(dayNumber) > 4.0e6)
        return std::nullopt;
    const auto days = static_cast<long>(dayNumber);
    const auto inDay = static_cast<long>(whole - dayNumber * 86400.0);
    std::chrono::year_month_day date { std::chrono::sys_days(std::chrono::days(days)) };
    const int year = static_cast<int>(date.year());
    if (year < firstYear || year > lastYear)
        return std::nullopt;

    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size();) {
        auto field = [&](std::string_view name) { return pattern.substr(i, name.size()) == name; };
        if (field("yyyy")) {
            // A fifth 'y' would be a field of another width.
            if (pattern.substr(i + 4, 1) == "y")
                return std::nullopt;
            appendNumber(out, year, 4);
            i += 4;
            continue;
        }
        struct Two {
            std::string_view name;
            long value;
        };
        const Two twos[] = {
            { "MM", static_cast<long>(static_cast<unsigned>(date.month())) },
            { "dd", static_cast<long>(static_cast<unsigned>(date.day())) },
            { "HH", inDay / 3600 },
            { "mm", inDay / 60 % 60 },
            { "ss", inDay % 60 },
        };
        bool matched = false;
        for (const auto& two : twos) {
            if (!field(two.name))
                continue;
            // "M", "MMM" and the like are other fields: only exactly two letters are digits.
            if (pattern.substr(i + 2, 1) == two.name.substr(0, 1))
                return std::nullopt;
            appendNumber(out, static_cast<int>(two.value), 2);
            i += 2;
            matched = true;
            break;
        }
        if (matched)
            continue;
        const char c = pattern[i];
        if (c != '-' && c != ':' && c != ' ' && c != '/' && c != '.')
            return std::nullopt;
        out += c;
        ++i;
    }
    return out;
}
