#pragma once

#include <string>

// Debug output of the request layer: stderr, and only when the settings turn debug on.
class RequestLog {
public:
    static void debug(const std::string& line);
    // The URL with the values of secret query members (passwords, codes, card numbers, the
    // token) replaced by "***", for the "url == " line.
    static std::string maskedUrl(const std::string& url);
    static std::string urlLine(const std::string& url) { return "url == " + maskedUrl(url); }
};
