#pragma once

#include <string>

// The token of a GET: MD5 of prefix + API host URL + "/" + path (with its query, exactly as it
// goes into the URL) + date ("yyyyMMdd") + suffix. The server computes the same.
std::string requestToken(const std::string& path, const std::string& date);
// The same with today's network date, fetched on the calling thread (logs "time == <date>" when
// the debug setting is on).
std::string requestToken(const std::string& path);

// The signing prefix and suffix and the API host in force, taken on the calling thread so that
// the token can be made later on another (the HTTP worker, once the network date is in).
struct TokenSigner {
    std::string prefix;
    std::string host;
    std::string suffix;

    static TokenSigner current();
    std::string token(const std::string& path, const std::string& date) const;
};
