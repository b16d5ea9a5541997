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
    // The URL with the value of every query member replaced by "***" but those of ids, pages and
    // fixed choices: nothing the host typed or that names the host (passwords, codes, names,
    // phone, card and account numbers, addresses, texts, contacts, the push id) nor the token
    // reaches the "url == " line.
    static std::string maskedUrl(const std::string& url);
    static std::string urlLine(const std::string& url) { return "url == " + maskedUrl(url); }
};
