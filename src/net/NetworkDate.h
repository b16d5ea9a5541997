#pragma once

#include <optional>
#include <string>

// Today's date at UTC+8 as the outside date server sees it, so that the request token does not
// depend on the device clock or zone. Runs synchronously on the calling thread (2 s at most).
class NetworkDate {
public:
    static constexpr double timeoutSeconds = 2.0;
    static constexpr double shiftSeconds = 8 * 3600;

    static std::string getInternetDateWithFormartString(const std::string& pattern);

    // The text for a "Date" header value ("Sun, 06 Nov 1994 08:49:37 GMT"), or the device
    // clock's when the header is missing, too short or does not parse.
    static std::string formatDateHeader(const std::optional<std::string>& header, const std::string& pattern);
    // The device clock at UTC+8.
    static std::string deviceDate(const std::string& pattern);
};
