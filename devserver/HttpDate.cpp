#include "devserver/HttpDate.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace devserver {

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string day(const std::tm& tm)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

}

std::string HttpDate::format(std::time_t time)
{
    std::tm tm{};
    gmtime_r(&time, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kWeekdays[tm.tm_wday % 7],
                  tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

std::optional<std::time_t> HttpDate::parse(const std::string& text)
{
    char weekday[4] = {}, month[4] = {}, zone[4] = {};
    int dayOfMonth = 0, year = 0, hour = 0, minute = 0, second = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d %3s%n", weekday, &dayOfMonth, month, &year,
                    &hour, &minute, &second, zone, &consumed) != 8
        || static_cast<size_t>(consumed) != text.size())
        return std::nullopt;
    if (text.size() < 5 || text[3] != ',' || text[4] != ' ')
        return std::nullopt;
    if (std::strcmp(zone, "GMT") != 0 && std::strcmp(zone, "UTC") != 0)
        return std::nullopt;
    int monthIndex = -1;
    for (size_t i = 0; i < kMonths.size(); ++i)
        if (std::strcmp(month, kMonths[i]) == 0)
            monthIndex = static_cast<int>(i);
    if (monthIndex < 0 || dayOfMonth < 1 || dayOfMonth > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 60
        || year < 1970)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = monthIndex;
    tm.tm_mday = dayOfMonth;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return timegm(&tm);
}

std::string HttpDate::chinaDay(std::time_t time)
{
    std::time_t shifted = time + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    return day(tm);
}

std::string HttpDate::localDay(std::time_t time)
{
    std::tm tm{};
    localtime_r(&time, &tm);
    return day(tm);
}

}
