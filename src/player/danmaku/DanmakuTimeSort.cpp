#include "player/danmaku/DanmakuTimeSort.h"

#include <algorithm>
#include <bit>
#include <cstddef>

std::uint64_t DanmakuTimeSort::key(float time, std::uint32_t low)
{
    auto bits = std::bit_cast<std::uint32_t>(time == 0.0f ? 0.0f : time);
    bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return (std::uint64_t(bits) << 32) | low;
}

float DanmakuTimeSort::time(std::uint64_t key)
{
    auto bits = static_cast<std::uint32_t>(key >> 32);
    bits = bits & 0x80000000u ? bits & 0x7FFFFFFFu : ~bits;
    return std::bit_cast<float>(bits);
}

void DanmakuTimeSort::sort(Keys& keys)
{
    // The low halves already ascend, so comparing whole keys is stable on the times; a long list
    // takes three passes of a radix sort over the time bits alone, much cheaper than comparisons.
    if (keys.size() < 2048) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    constexpr int bits = 11;
    constexpr std::size_t buckets = std::size_t(1) << bits;
    Keys scratch(keys.size());
    std::vector<std::size_t> count(buckets);
    for (int shift = 32; shift < 64; shift += bits) {
        std::fill(count.begin(), count.end(), 0);
        for (std::uint64_t key : keys)
            ++count[(key >> shift) & (buckets - 1)];
        std::size_t total = 0;
        for (auto& c : count) {
            std::size_t n = c;
            c = total;
            total += n;
        }
        for (std::uint64_t key : keys)
            scratch[count[(key >> shift) & (buckets - 1)]++] = key;
        keys.swap(scratch);
    }
}
