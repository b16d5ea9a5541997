#include "net/RequestLog.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

namespace {

// The only members whose values the log shows: ids of records, pages, and fixed choices. Every
// other value, whatever its name, is something the host typed or that names the host
// (passwords, codes, names, numbers, addresses, texts, contacts, the device's push id) or the
// token, and is masked; so is a member added later until it is known to be harmless.
constexpr std::array<std::string_view, 15> plainKeys { "uId", "uid", "Id", "vId", "actId", "platId", "platid", "bId",
                                                       "num", "year", "month", "type", "videoTime", "device",
                                                       "vision" };

bool isPlain(std::string_view key)
{
    return std::find(plainKeys.begin(), plainKeys.end(), key) != plainKeys.end();
}

}

bool RequestLog::enabled()
{
    return fnd::Settings::shared().debug;
}

void RequestLog::write(const std::string& line)
{
    std::cerr << line << '\n';
}

void RequestLog::debug(const std::string& line)
{
    if (enabled())
        write(line);
}

std::string RequestLog::maskedUrl(const std::string& url)
{
    size_t query = url.find_first_of("?&");
    if (query == std::string::npos)
        return url;
    std::string out = url.substr(0, query);
    // Members are separated by "&"; a path that lacks "?" still carries "&token=".
    size_t pos = query;
    while (pos < url.size()) {
        out += url[pos];
        size_t end = url.find_first_of("?&", pos + 1);
        if (end == std::string::npos)
            end = url.size();
        std::string_view member(url.data() + pos + 1, end - pos - 1);
        size_t equals = member.find('=');
        if (equals != std::string_view::npos && !isPlain(member.substr(0, equals)))
            out.append(member.substr(0, equals + 1)).append("***");
        else
            out.append(member);
        pos = end;
    }
    return out;
}
