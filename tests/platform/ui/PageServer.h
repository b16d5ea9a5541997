#pragma once

#include "support/CannedReplyServer.h"

#include <string>

// Answers HTTP requests on 127.0.0.1 (a free port) with one HTML page, so a web view loads over
// real HTTP.
class PageServer : public vt::CannedReplyServer {
public:
    // A 200 reply carrying an HTML page.
    static std::string htmlReply(const std::string& html)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
            + std::to_string(html.size()) + "\r\nConnection: close\r\n\r\n" + html;
    }

    // Serves `html` as a page.
    explicit PageServer(const std::string& html)
        : CannedReplyServer(htmlReply(html))
    {
    }

    std::string url(const std::string& path = "/page.html") const { return CannedReplyServer::url(path); }
};
