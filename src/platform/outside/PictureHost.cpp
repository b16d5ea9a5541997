#include "platform/outside/PictureHost.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netinet/in.h>
#include <string_view>

namespace outside {

namespace {

std::string lowerCase(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

bool isLoopbackName(std::string_view host)
{
    // Such names never leave the machine (they are the loopback address by definition); libcurl
    // answers them itself.
    constexpr std::string_view name = "localhost", subdomain = ".localhost";
    return host == name || (host.size() > subdomain.size() && host.substr(host.size() - subdomain.size()) == subdomain);
}

// The address a host part stands for in its one written form, or the lower-cased name.
std::string addressOf(std::string host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        in6_addr six {};
        char text[INET6_ADDRSTRLEN] = {};
        if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &six) != 1)
            return host;
        if (IN6_IS_ADDR_V4MAPPED(&six)) {
            in_addr four {};
            std::copy(six.s6_addr + 12, six.s6_addr + 16, reinterpret_cast<unsigned char*>(&four));
            inet_ntop(AF_INET, &four, text, sizeof text);
            return text;
        }
        inet_ntop(AF_INET6, &six, text, sizeof text);
        return "[" + std::string(text) + "]";
    }
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    if (isLoopbackName(host))
        return "127.0.0.1";
    // inet_aton takes what a resolver does: "127.1", "0x7f.0.0.1", "2130706433".
    in_addr four {};
    if (!host.empty() && std::isxdigit(static_cast<unsigned char>(host.front())) && inet_aton(host.c_str(), &four) == 1) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &four, text, sizeof text);
        return text;
    }
    return host;
}

}

std::string PictureHost::of(const std::string& url)
{
    const auto colon = url.find("://");
    if (colon == std::string::npos)
        return {};
    const std::string scheme = lowerCase(std::string_view(url).substr(0, colon));
    const auto start = colon + 3;
    std::string_view authority = std::string_view(url).substr(start, url.find_first_of("/?#", start) - start);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // An IPv6 literal holds colons of its own: the port follows its closing bracket.
    const bool bracketed = !authority.empty() && authority.front() == '[' && authority.find(']') != std::string_view::npos;
    const auto hostEnd = bracketed ? authority.find(']') + 1 : authority.find(':');
    const std::string host = lowerCase(authority.substr(0, hostEnd));
    if (host.empty())
        return {};
    std::string port;
    if (hostEnd < authority.size() && authority[hostEnd] == ':')
        port = std::string(authority.substr(hostEnd + 1));
    // Leading zeros name the same port.
    port.erase(0, std::min(port.find_first_not_of('0'), port.size() ? port.size() - 1 : 0));
    if (port.empty())
        port = scheme == "https" ? "443" : "80";
    return addressOf(host) + ":" + port;
}

}
