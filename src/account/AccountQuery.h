#pragma once

#include "net/PercentEscape.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// "path?name=value&name=value" for the app's requests. Every value is escaped on its own
// (escapeQueryValue: everything but RFC 3986's unreserved letters, digits and "-._~"), so a typed
// "&" or "=" can never add or change a query member. The server signs the escaped text, so the
// path goes to KelHttpRequest exactly as built here.
std::string accountQuery(std::string_view path, const std::vector<std::pair<std::string, std::string>>& members);
