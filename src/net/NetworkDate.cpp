#include "net/NetworkDate.h"

#include "net/FixedDate.h"
#include "net/PercentEscape.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/http/HttpClient.h"

std::string NetworkDate::dateServerUrl()
{
    return percentEscape(fnd::Settings::shared().date_server);
}

std::string NetworkDate::getInternetDateWithFormartString(const std::string& pattern)
{
    return dateFromHead(http::HttpClient::getSync(dateServerUrl(), timeoutSeconds), pattern);
}

std::string NetworkDate::dateFromHead(const std::optional<http::HttpClient::HeadResult>& head, const std::string& pattern)
{
    std::optional<std::string> header;
    if (head) {
        auto it = head->headers.find("date");
        if (it != head->headers.end())
            header = it->second;
    }
    return formatDateHeader(header, pattern);
}

namespace {

// The date of `seconds` at UTC+8 in `pattern`, in the server's locale.
std::string shiftedDate(double seconds, const std::string& pattern)
{
    const double shifted = seconds + NetworkDate::shiftSeconds;
    if (auto text = FixedDate::formatDigits(pattern, shifted))
        return *text;
    return fnd::DateFormatter(pattern, NetworkDate::serverLocale, "UTC").format(shifted);
}

}

std::string NetworkDate::formatDateHeader(const std::optional<std::string>& header, const std::string& pattern)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT" without the weekday and the zone.
    if (header && header->size() >= 9) {
        std::string text = header->substr(5, header->size() - 9);
        // The header is GMT; reading and writing it in UTC keeps the device zone and its
        // daylight saving out of the result.
        auto seconds = FixedDate::parseHeaderDate(text);
        if (!seconds)
            seconds = fnd::DateFormatter("dd MMM yyyy HH:mm:ss", serverLocale, "UTC").parse(text);
        if (seconds) {
            std::string formatted = shiftedDate(*seconds, pattern);
            if (!formatted.empty())
                return formatted;
        }
    }
    return deviceDate(pattern);
}

std::string NetworkDate::deviceDate(const std::string& pattern)
{
    return shiftedDate(fnd::DateFormatter::wallNow(), pattern);
}
