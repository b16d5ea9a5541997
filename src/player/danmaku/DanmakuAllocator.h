#pragma once

#include "player/danmaku/DanmakuMemory.h"

#include <cstddef>

// A standard allocator over DanmakuMemory, for the vectors of a long comment list.
template<typename T>
class DanmakuAllocator {
public:
    using value_type = T;

    DanmakuAllocator() = default;
    template<typename U>
    DanmakuAllocator(const DanmakuAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n) { return static_cast<T*>(DanmakuMemory::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { DanmakuMemory::release(p, n * sizeof(T)); }

    template<typename U>
    bool operator==(const DanmakuAllocator<U>&) const noexcept
    {
        return true;
    }
};
