#pragma once

#include <cstddef>

// Memory for the long arrays of a comment list. A list of a million comments holds over 100 MB,
// every byte of it written once while the list is built, and memory touched for the first time
// costs the kernel a fault per page: a long array is mapped on its own and asked for in huge
// pages, a fault per 2 MB instead of one per 4 kB (where the system offers none, it works as
// before), and a mapping let go is kept for the next list (its pages reclaimable by the system)
// instead of being touched anew. Short arrays come from the heap.
class DanmakuMemory {
public:
    // Aligned for any type; throws std::bad_alloc when there is no memory.
    static void* allocate(std::size_t bytes);
    // `bytes` as given to allocate.
    static void release(void* memory, std::size_t bytes) noexcept;
    // Bytes of mappings held by arrays now (not those kept for reuse), for the benchmarks'
    // account of a list's memory.
    static std::size_t bytesMapped();
};
