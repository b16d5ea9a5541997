#include "net/RequestLog.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iostream>
#include <string_view>

namespace {

// Passwords, codes and the token, and who the host is: names, phone, card and account numbers,
// contacts.
constexpr std::array<std::string_view, 17> secretKeys { "pwd", "oldpwd", "newpwd", "cashPwd", "getpasswrod",
                                                         "code", "token",
                                                         "cardNum", "IDCardNum", "cardId", "alipayNum",
                                                         "phone", "trueName", "name", "cardName", "alipayName",
                                                         "contact" };

bool isSecret(std::string_view key)
{
    return std::any_of(secretKeys.begin(), secretKeys.end(), [key](std::string_view secret) {
        return secret.size() == key.size()
            && std::equal(secret.begin(), secret.end(), key.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    });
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
        if (equals != std::string_view::npos && isSecret(member.substr(0, equals)))
            out.append(member.substr(0, equals + 1)).append("***");
        else
            out.append(member);
        pos = end;
    }
    return out;
}
