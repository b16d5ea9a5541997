#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's runtime has it; GCC ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, size_t),
                                                         void (*onRelease)(const volatile void*));
#endif

namespace vt {

// The heap allocations made, on any thread, while one of these lives: the largest, and how many
// were of at least a given size. Seen through the address sanitizer's hooks, so only in a build
// with it (available() says so; elsewhere nothing is seen).
class AllocationWatch {
public:
    explicit AllocationWatch(size_t countFrom = SIZE_MAX)
    {
        state().countFrom = countFrom;
        state().largest = 0;
        state().counted = 0;
        state().watching = available();
    }
    ~AllocationWatch() { state().watching = false; }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    size_t largest() const { return state().largest; }
    int counted() const { return state().counted; }

    static bool available()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The hooks stay for the whole process: installed once, however many watches there are.
        static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease) != 0;
        return hooked;
#else
        return false;
#endif
    }

private:
    struct State {
        std::atomic<bool> watching { false };
        std::atomic<size_t> countFrom { SIZE_MAX };
        std::atomic<size_t> largest { 0 };
        std::atomic<int> counted { 0 };
    };
    static State& state()
    {
        static State shared;
        return shared;
    }
    static void noteAllocation(const volatile void*, size_t size)
    {
        State& s = state();
        if (!s.watching)
            return;
        size_t seen = s.largest.load();
        while (size > seen && !s.largest.compare_exchange_weak(seen, size)) { }
        if (size >= s.countFrom)
            ++s.counted;
    }
    static void noteRelease(const volatile void*) { }
};

}
