#include "net/KelHttpRequest.h"

#include "net/NetworkDate.h"
#include "net/PercentEscape.h"
#include "net/RequestLog.h"
#include "net/RequestToken.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <functional>
#include <map>
#include <optional>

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

// Without an API host every address would be a bare path: the request is refused, on the main
// loop like any failure.
bool refusedWithoutHost(const std::string& host, const http::Failure& failure)
{
    if (!host.empty())
        return false;
    RequestLog::debug("no API host: check the settings file");
    fnd::RunLoop::main().post([failure] {
        if (failure)
            failure({ http::ErrorKind::Transport, "No API host is set (see the settings file).", 0 });
    });
    return true;
}

using UrlFor = std::function<std::string(const std::string& host, const std::string& token)>;

// The address of a signed GET. The network date is the first step of the request's job on the
// HTTP worker, so the main thread never waits for the date server; the token and the URL are
// made there, from the signing constants (and the debug switch) taken now. Nothing when the
// request is refused.
std::optional<http::HttpClient::UrlFromHead> signedUrl(const std::string& path, UrlFor urlFor, const http::Failure& failure)
{
    auto signer = TokenSigner::current();
    if (refusedWithoutHost(signer.host, failure))
        return std::nullopt;
    return [signer, path, urlFor = std::move(urlFor), logging = RequestLog::enabled()](
                       const std::optional<http::HttpClient::HeadResult>& head) {
        std::string date = NetworkDate::dateFromHead(head, "yyyyMMdd");
        std::string url = urlFor(signer.host, signer.token(path, date));
        if (logging) {
            RequestLog::write("time == " + date);
            RequestLog::write(RequestLog::urlLine(url));
        }
        return url;
    };
}

void sendSigned(const std::string& path, UrlFor urlFor, http::Success success, http::Failure failure)
{
    if (auto makeUrl = signedUrl(path, std::move(urlFor), failure))
        http::HttpClient::shared().getAfterHead(NetworkDate::dateServerUrl(), NetworkDate::timeoutSeconds,
                                                std::move(*makeUrl), std::move(success), std::move(failure));
}

void sendSigned(const std::string& path, UrlFor urlFor, http::ListShape shape, http::ListSuccess success,
                http::Failure failure)
{
    if (auto makeUrl = signedUrl(path, std::move(urlFor), failure))
        http::HttpClient::shared().getListAfterHead(NetworkDate::dateServerUrl(), NetworkDate::timeoutSeconds,
                                                    std::move(*makeUrl), std::move(shape), std::move(success),
                                                    std::move(failure));
}

std::string queryUrlOn(const std::string& host, const std::string& path, const std::string& token)
{
    return host + "/" + path + "&token=" + token;
}

std::string plainUrlOn(const std::string& host, const std::string& path, const std::string& token)
{
    return percentEscape(host + "/" + path + "?token=" + token);
}

// Members of `params` follow the token, each escaped on its own.
std::string extraFields(const fnd::Value& params)
{
    std::string extra;
    for (const auto& [key, value] : formFields(params))
        extra.append(1, '&').append(escapeQueryValue(key)).append(1, '=').append(escapeQueryValue(value));
    return extra;
}

// The two addresses a signed GET may have: "<host>/<path>&token=<token>" followed by `params`,
// and "<host>/<path>?token=<token>" escaped as a whole.
UrlFor queryUrlFor(const std::string& path, const fnd::Value& params)
{
    return [path, extra = extraFields(params)](const std::string& host, const std::string& token) {
        return queryUrlOn(host, path, token) + extra;
    };
}

UrlFor plainUrlFor(const std::string& path)
{
    return [path](const std::string& host, const std::string& token) { return plainUrlOn(host, path, token); };
}

}

std::string KelHttpRequest::queryUrl(const std::string& path, const std::string& token)
{
    return queryUrlOn(fnd::Settings::shared().api_host, path, token);
}

std::string KelHttpRequest::plainUrl(const std::string& path, const std::string& token)
{
    return plainUrlOn(fnd::Settings::shared().api_host, path, token);
}

void KelHttpRequest::get(const std::string& path, const fnd::Value& params, Success success, Failure failure)
{
    sendSigned(path, queryUrlFor(path, params), std::move(success), std::move(failure));
}

void KelHttpRequest::getList(const std::string& path, const fnd::Value& params, http::ListShape shape,
                             http::ListSuccess success, Failure failure)
{
    sendSigned(path, queryUrlFor(path, params), std::move(shape), std::move(success), std::move(failure));
}

void KelHttpRequest::get(const std::string& path, Success success, Failure failure)
{
    sendSigned(path, plainUrlFor(path), std::move(success), std::move(failure));
}

void KelHttpRequest::getList(const std::string& path, http::ListShape shape, http::ListSuccess success, Failure failure)
{
    sendSigned(path, plainUrlFor(path), std::move(shape), std::move(success), std::move(failure));
}

void KelHttpRequest::post(const std::string& path, const fnd::Value& params, Success success, Failure failure)
{
    std::string host = fnd::Settings::shared().api_host;
    if (refusedWithoutHost(host, failure))
        return;
    std::string url = host + "/" + path;
    RequestLog::debug(RequestLog::urlLine(url));
    http::HttpClient::shared().postForm(url, formFields(params), std::move(success), std::move(failure));
}
