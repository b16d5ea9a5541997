#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace devserver {

// The HTTP date form ("Sun, 06 Nov 1994 08:49:37 GMT") and the day strings the request token is
// signed with. Independent of the process's locale and time zone.
class HttpDate {
public:
    static std::string format(std::time_t time);
    // Accepts the RFC 1123 form only; the zone must be "GMT" or "UTC".
    static std::optional<std::time_t> parse(const std::string& text);
    // "yyyyMMdd" of the time shifted to UTC+8 (the day the product's servers live in).
    static std::string chinaDay(std::time_t time);
    // "yyyyMMdd" of the time in the process's local zone.
    static std::string localDay(std::time_t time);
};

}
