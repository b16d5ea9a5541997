#pragma once

#include <string>
#include <string_view>

// The phone's legacy URL escaping for UTF-8 text: every byte outside letters, digits and
// !$&'()*+,-./:;=?@_~ becomes %XX (upper-case hex), '%' and '#' included. A query built from
// user text keeps its "?", "&", "=" and "/" and the server signs the escaped form.
std::string percentEscape(std::string_view text);

// Every byte outside letters, digits and the characters of `kept` becomes %XX (upper-case hex).
std::string percentEscapeKeeping(std::string_view text, std::string_view kept);

// One query value, from the user, the device or the server: everything but RFC 3986's
// unreserved letters, digits and "-._~" becomes %XX, so that no value can add or change a query
// member.
std::string escapeQueryValue(std::string_view value);
