#pragma once

#include "player/danmaku/DanmakuAllocator.h"

#include <cstdint>
#include <vector>

// Puts comments in time order, equal times in the order they were given. Each comment is one
// 64-bit key: its time's bits above, turned so that unsigned order is numeric order, and below
// 32 bits of the caller's own (a position), which the order never looks at. Times are finite.
class DanmakuTimeSort {
public:
    using Keys = std::vector<std::uint64_t, DanmakuAllocator<std::uint64_t>>;

    static std::uint64_t key(float time, std::uint32_t low);
    // The time a key was made from (a negative zero comes back as zero).
    static float time(std::uint64_t key);
    static std::uint32_t low(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

    // Sorts keys whose low halves ascend in the order given: stable on the times.
    static void sort(Keys& keys);
};
