#include "account/AccountQuery.h"

std::string escapeQueryValue(std::string_view value)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0f];
        }
    }
    return out;
}

std::string accountQuery(std::string_view path, const std::vector<std::pair<std::string, std::string>>& members)
{
    std::string out(path);
    char separator = '?';
    for (const auto& [name, value] : members) {
        out += separator;
        out += name;
        out += '=';
        out += escapeQueryValue(value);
        separator = '&';
    }
    return out;
}
