#include "account/AccountQuery.h"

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
