#include "platform/http/HeaderCollector.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace http {

std::string_view trimHeaderValue(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

namespace {

// The number the three characters after the protocol of a status line start with; 0 without one.
int statusOf(std::string_view line)
{
    size_t space = line.find(' ');
    if (space == std::string_view::npos)
        return 0;
    return std::atoi(std::string(line.substr(space + 1, 3)).c_str());
}

}

bool HeaderCollector::take(std::string_view line)
{
    if (m_complete)
        return false;
    if (line.starts_with("HTTP/")) {
        // A new response (after a redirect or "100 Continue") replaces the previous fields.
        m_head = HeadResult { statusOf(line), {} };
    } else if (trimHeaderValue(line).empty()) {
        // The fields of a final reply are complete; an interim one ("100 Continue") is followed
        // by another response.
        if (m_head.status >= 200) {
            m_complete = true;
            return false;
        }
    } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
        m_head.headers[lowerAscii(trimHeaderValue(line.substr(0, colon)))] = std::string(trimHeaderValue(line.substr(colon + 1)));
    }
    return true;
}

std::optional<HeadResult> HeaderCollector::result() const
{
    if (!m_complete || m_head.status == 0)
        return std::nullopt;
    return m_head;
}

}
