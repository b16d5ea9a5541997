#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// Standard base64 (RFC 4648 alphabet, '=' padding), for bytes kept inside JSON files.
class Base64 {
public:
    static std::string encode(const std::vector<uint8_t>& bytes);
    // nullopt for text that is not canonical padded base64.
    static std::optional<std::vector<uint8_t>> decode(std::string_view text);
};

}
