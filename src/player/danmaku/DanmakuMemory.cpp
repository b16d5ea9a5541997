#include "player/danmaku/DanmakuMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace {

constexpr std::size_t hugePage = std::size_t(2) << 20;
// From this size an array is mapped on its own: the waste of rounding up to a huge page is
// bounded by a list this long, and it lives only as long as the list.
constexpr std::size_t mapFrom = std::size_t(256) << 10;
// Mappings let go are kept for the next lists, their pages given back to the system only when it
// runs short (MADV_FREE): opening one video after another then touches no new memory.
constexpr std::size_t keptMappings = 16;

struct Mapping {
    void* start = nullptr;
    std::size_t size = 0;
};

std::atomic<std::size_t> g_mapped { 0 };

// Never destroyed: lists are let go on the global queue, also while the process exits.
struct Kept {
    std::mutex lock;
    std::vector<Mapping> kept;   // let go, oldest first
    std::vector<Mapping> lent;   // handed out from the kept ones, larger than asked for
};
Kept& kept()
{
    static Kept* instance = new Kept();
    return *instance;
}

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + hugePage - 1) & ~(hugePage - 1);
}

void* mapFresh(std::size_t size)
{
    // A huge page must start at a multiple of its size: map one more and give back the ends.
    void* mapped = mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePage - 1) & ~(std::uintptr_t(hugePage) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = start + size + hugePage - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    auto* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

// The smallest kept mapping that holds `size` without wasting more than half of it; under the
// lock.
std::optional<Mapping> takeKept(std::vector<Mapping>& mappings, std::size_t size)
{
    auto best = mappings.end();
    for (auto it = mappings.begin(); it != mappings.end(); ++it)
        if (it->size >= size && it->size <= 2 * size && (best == mappings.end() || it->size < best->size))
            best = it;
    if (best == mappings.end())
        return std::nullopt;
    Mapping taken = *best;
    mappings.erase(best);
    return taken;
}

}

void* DanmakuMemory::allocate(std::size_t bytes)
{
    // The heap's own alignment is that of any type.
    if (bytes < mapFrom)
        return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    std::size_t lent = size;
    void* memory = nullptr;
    {
        Kept& state = kept();
        std::lock_guard lock(state.lock);
        if (auto taken = takeKept(state.kept, size)) {
            memory = taken->start;
            lent = taken->size;
            if (lent != size)
                state.lent.push_back(*taken);
        }
    }
    if (!memory)
        memory = mapFresh(size);
    g_mapped.fetch_add(lent, std::memory_order_relaxed);
    return memory;
}

void DanmakuMemory::release(void* memory, std::size_t bytes) noexcept
{
    if (!memory)
        return;
    if (bytes < mapFrom) {
        ::operator delete(memory);
        return;
    }
    Mapping mapping { memory, mappedSize(bytes) };
    std::vector<Mapping> dropped;
    {
        Kept& state = kept();
        std::lock_guard lock(state.lock);
        auto lent = std::find_if(state.lent.begin(), state.lent.end(), [&](const Mapping& m) { return m.start == memory; });
        if (lent != state.lent.end()) {
            mapping.size = lent->size;
            state.lent.erase(lent);
        }
        g_mapped.fetch_sub(mapping.size, std::memory_order_relaxed);
        madvise(mapping.start, mapping.size, MADV_FREE);
        state.kept.push_back(mapping);
        if (state.kept.size() > keptMappings) {
            dropped.push_back(state.kept.front());
            state.kept.erase(state.kept.begin());
        }
    }
    for (const Mapping& m : dropped)
        munmap(m.start, m.size);
}

std::size_t DanmakuMemory::bytesMapped()
{
    return g_mapped.load(std::memory_order_relaxed);
}
