#pragma once

#include <optional>
#include <string>
#include <string_view>

// The date of every signed request is read from a "Date" header and written back as digits, on
// the path between the date server's reply and the request itself. The usual form of both is
// done here by arithmetic; anything else answers nullopt and is left to the locale-aware
// formatter, which gives the same result for what this takes.
class FixedDate {
public:
    // "06 Nov 1994 08:49:37" (a "Date" header without its weekday and zone) as seconds since
    // 1970 in UTC: two-digit day, English month abbreviation, four-digit year from 1600 on, a
    // time of day that exists.
    static std::optional<double> parseHeaderDate(std::string_view text);

    // `seconds` in UTC with a pattern of "yyyy", "MM", "dd", "HH", "mm", "ss" and the separators
    // '-', ':', ' ', '/', '.': "yyyyMMdd" gives "19941106". Years 1600 to 9999 only.
    static std::optional<std::string> formatDigits(std::string_view pattern, double seconds);
};
