#include "net/PercentEscape.h"

#include <cstring>

std::string percentEscape(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr const char* kept = "!$&'()*+,-./:;=?@_~";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (c != 0 && std::strchr(kept, c) != nullptr);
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
