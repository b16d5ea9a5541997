#include "net/NetworkDate.h"

#include "net/PercentEscape.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/http/HttpClient.h"

std::string NetworkDate::getInternetDateWithFormartString(const std::string& pattern)
{
    std::optional<std::string> header;
    auto reply = http::HttpClient::getSync(percentEscape(fnd::Settings::shared().date_server), timeoutSeconds);
    if (reply) {
        auto it = reply->headers.find("date");
        if (it != reply->headers.end())
            header = it->second;
    }
    return formatDateHeader(header, pattern);
}

std::string NetworkDate::formatDateHeader(const std::optional<std::string>& header, const std::string& pattern)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT" without the weekday and the zone.
    if (header && header->size() >= 9) {
        std::string text = header->substr(5, header->size() - 9);
        // The header is GMT; reading and writing it in UTC keeps the device zone and its
        // daylight saving out of the result.
        if (auto seconds = fnd::DateFormatter("dd MMM yyyy HH:mm:ss", "en_US", "UTC").parse(text)) {
            std::string formatted = fnd::DateFormatter(pattern, "", "UTC").format(*seconds + shiftSeconds);
            if (!formatted.empty())
                return formatted;
        }
    }
    return deviceDate(pattern);
}

std::string NetworkDate::deviceDate(const std::string& pattern)
{
    return fnd::DateFormatter(pattern, "", "UTC").format(fnd::DateFormatter::wallNow() + shiftSeconds);
}
