#pragma once

#include <cstddef>
#include <string>

namespace vt {

// `piece` written `times` times over: the long texts of tests that a server or a user may send.
inline std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

}
