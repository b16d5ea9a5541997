#pragma once

#include <string>

// Debug output of the request layer: stderr, and only when the settings turn debug on.
class RequestLog {
public:
    static void debug(const std::string& line);
    // Whether debug() writes: read on the main thread, so work on the HTTP worker can take the
    // answer along instead of reading the settings there.
    static bool enabled();
    static void write(const std::string& line);
    // The URL with the values of secret query members (passwords, codes, the token, and the
    // host's names, phone, card and account numbers and contacts) replaced by "***", for the
    // "url == " line.
    static std::string maskedUrl(const std::string& url);
    static std::string urlLine(const std::string& url) { return "url == " + maskedUrl(url); }
};
