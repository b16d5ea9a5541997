#include "net/KelHttpRequest.h"

#include "net/PercentEscape.h"
#include "net/RequestLog.h"
#include "net/RequestToken.h"
#include "platform/foundation/Settings.h"

#include <map>

namespace {

std::map<std::string, std::string> formFields(const fnd::Value& params)
{
    std::map<std::string, std::string> fields;
    if (params.is_object()) {
        for (const auto& [key, value] : params.items())
            fields[key] = fnd::describe(value);
    }
    return fields;
}

// Query members outside the signed path: every byte but the unreserved ones is escaped.
std::string encodeComponent(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

void send(const std::string& url, http::Success success, http::Failure failure)
{
    RequestLog::debug(RequestLog::urlLine(url));
    http::HttpClient::shared().get(url, std::move(success), std::move(failure));
}

}

std::string KelHttpRequest::queryUrl(const std::string& path, const std::string& token)
{
    return fnd::Settings::shared().api_host + "/" + path + "&token=" + token;
}

std::string KelHttpRequest::plainUrl(const std::string& path, const std::string& token)
{
    return percentEscape(fnd::Settings::shared().api_host + "/" + path + "?token=" + token);
}

void KelHttpRequest::get(const std::string& path, const fnd::Value& params, Success success, Failure failure)
{
    std::string url = queryUrl(path, requestToken(path));
    for (const auto& [key, value] : formFields(params))
        url.append(1, '&').append(encodeComponent(key)).append(1, '=').append(encodeComponent(value));
    send(url, std::move(success), std::move(failure));
}

void KelHttpRequest::get(const std::string& path, Success success, Failure failure)
{
    send(plainUrl(path, requestToken(path)), std::move(success), std::move(failure));
}

void KelHttpRequest::post(const std::string& path, const fnd::Value& params, Success success, Failure failure)
{
    std::string url = fnd::Settings::shared().api_host + "/" + path;
    RequestLog::debug(RequestLog::urlLine(url));
    http::HttpClient::shared().postForm(url, formFields(params), std::move(success), std::move(failure));
}
