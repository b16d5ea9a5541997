#pragma once

#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"

#include <string>

// The one road from a screen to the API host. Stateless: every call signs its own GET with the
// request token and hands it to the HTTP client; the blocks come back on the main loop. The
// network date of the token is fetched on the HTTP worker as the first step of each GET, so a
// slow date server never holds up the main thread. Without an API host (no settings file) every
// call fails at once.
class KelHttpRequest {
public:
    using Success = http::Success;
    using Failure = http::Failure;

    // `path` carries its query ("user/getVersion?uId=0&device=ios"), escaped as the caller wants
    // it signed; the URL is "<host>/<path>&token=<token>". Members of `params` (callers pass none)
    // follow the token, form-encoded.
    static void get(const std::string& path, const fnd::Value& params, Success success, Failure failure);
    // The same, handing over the reply as a list of records of the given shape, each parsed
    // when read: a long list whose records are read as they are shown.
    static void getList(const std::string& path, const fnd::Value& params, http::ListShape shape, http::ListSuccess success,
                        Failure failure);
    // `path` without a query; the URL is "<host>/<path>?token=<token>", then escaped as a whole.
    static void get(const std::string& path, Success success, Failure failure);
    static void getList(const std::string& path, http::ListShape shape, http::ListSuccess success, Failure failure);
    // "<host>/<path>" with `params` form-encoded in the body, unsigned.
    static void post(const std::string& path, const fnd::Value& params, Success success, Failure failure);

    // The URLs the two GETs send for a given token.
    static std::string queryUrl(const std::string& path, const std::string& token);
    static std::string plainUrl(const std::string& path, const std::string& token);
};
