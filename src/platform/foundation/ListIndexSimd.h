#pragma once

#include "platform/foundation/ListIndex.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The index of a reply's text made with simdjson, several times faster than ListIndexSax. It
// gives an index only where it reads the text as ListIndexSax does, and then the same index; what
// it cannot decide so it leaves to ListIndexSax: any text simdjson refuses, among them those that
// nlohmann-json takes (a byte order mark, an integer beyond 64 bits, a NUL, where nlohmann-json
// stops reading), and a reply that is no object.
class ListIndexSimd {
public:
    // What it reads past the end of the text (unchanged): a text with this much room beyond its
    // size is not copied to make room.
    static constexpr size_t padding = 64;

    // nullopt: not decided. `text` is read within maxJsonDepth levels of nesting (deeper is not
    // decided); its length is the caller's to check. It keeps its contents and size.
    static std::optional<ListIndex> read(std::string& text, std::string_view listKey, std::string_view sortKey);
};

}
