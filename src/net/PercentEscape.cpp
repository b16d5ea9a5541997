#include "net/PercentEscape.h"

std::string percentEscapeKeeping(std::string_view text, std::string_view kept)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || kept.find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

std::string percentEscape(std::string_view text)
{
    return percentEscapeKeeping(text, "!$&'()*+,-./:;=?@_~");
}

std::string escapeQueryValue(std::string_view value)
{
    // RFC 3986 unreserved characters stay, everything else is escaped.
    return percentEscapeKeeping(value, "-._~");
}
