#pragma once

#include "platform/foundation/DateFormatter.h"
#include "platform/http/HttpClient.h"

#include <optional>
#include <string>

// Today's date at UTC+8 as the outside date server sees it, so that the request token does not
// depend on the device clock or zone. Always in the Gregorian calendar with ASCII digits, the
// form the server compares, whatever the device's locale.
class NetworkDate {
public:
    // The locale of every date sent to or compared with the server.
    static constexpr const char* serverLocale = fnd::DateFormatter::fixedLocale;

    static constexpr double timeoutSeconds = 2.0;
    static constexpr double shiftSeconds = 8 * 3600;

    // Asks the date server on the calling thread (2 s at most): the activity detail's check.
    static std::string getInternetDateWithFormartString(const std::string& pattern);
    // The date server's address, as it is requested.
    static std::string dateServerUrl();
    // The date that the header fields of the date server's reply give (nullopt: none arrived).
    static std::string dateFromHead(const std::optional<http::HttpClient::HeadResult>& head, const std::string& pattern);

    // The text for a "Date" header value ("Sun, 06 Nov 1994 08:49:37 GMT"), or the device
    // clock's when the header is missing, too short or does not parse.
    static std::string formatDateHeader(const std::optional<std::string>& header, const std::string& pattern);
    // The device clock at UTC+8.
    static std::string deviceDate(const std::string& pattern);
};
