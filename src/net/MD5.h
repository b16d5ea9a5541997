#pragma once

#include <string>
#include <string_view>

// The 32 lower-case hex digits of the MD5 of the text's bytes, up to the first zero byte (the
// text is treated as a C string). Passwords travel as MD5(MD5(typed text)).
std::string MD5(std::string_view text);
