#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "path?name=value&name=value" for the account requests. Every value is escaped on its own
// (everything but RFC 3986's unreserved letters, digits and "-._~" becomes %XX), so a typed
// "&" or "=" can never add or change a query member. The server signs the escaped text, so the
// path goes to KelHttpRequest exactly as built here.
std::string accountQuery(std::string_view path, const std::vector<std::pair<std::string, std::string>>& members);

// One query value escaped as above.
std::string escapeQueryValue(std::string_view value);
