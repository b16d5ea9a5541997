/*
 * Replaces the global operator new and delete so that every allocation adds its usable size to a
 * running total and a peak, and adds the lists DanmakuMemory maps itself to both figures. A
 * benchmark calls resetPeakBytesInUse before the work it measures and peakBytesInUse after it, and
 * uses awaitFreed to let lists freed elsewhere drop out of the total before the next round. It
 * also makes seeded bullet-comment records, cached by count and density, and sorts samples into a
 * median and 99th percentile.
 */
#include "DanmakuBenchSupport.h"

#include "player/danmaku/DanmakuMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <map>
#include <new>
#include <thread>

// Heap accounting for the memory counters: bytes in use now and the highest since a reset.
namespace {
std::atomic<long long> g_inUse { 0 };
std::atomic<long long> g_peak { 0 };

void noteAlloc(void* p)
{
    if (!p)
        return;
    // fetch_add returns the old total, so the size is added once more to get the new one; usable
    // size can exceed the requested size.
    long long now = g_inUse.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    // Raises the peak only; a failed exchange reloads `peak`, and the loop stops once another
    // thread has stored a higher value.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
}
}

// The replaced operators pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    // A request for 0 bytes gets 1, so the result is still a distinct non-null pointer.
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    noteAlloc(p);
    return p;
}
void operator delete(void* p) noexcept
{
    // Subtracts the same usable size that noteAlloc added for this block.
    if (p)
        g_inUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    // The sized form forwards here so both delete paths update the count.
    operator delete(p);
}

DanmakuConfiguration playerConfiguration()
{
    return DanmakuConfiguration::overVideo(5.35);
}

std::string randomText(std::mt19937& random)
{
    static const char* pieces[] = { "哈", "啊", "好", "看", "主播", "厉害", "666", "加油", "笑死", "我了", "太美", "了",
                                    "前方", "高能", "这", "是", "什么", "神仙", "操作", "awsl", "！", "？", "。。。", "牛" };
    // One to eight pieces, each drawn from all 24 entries (indices 0 to 23).
    int count = std::uniform_int_distribution<int>(1, 8)(random);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += pieces[std::uniform_int_distribution<int>(0, 23)(random)];
    return text;
}

const std::vector<std::shared_ptr<DanmakuSource>>& sourcesFor(long count, long density)
{
    static std::map<std::pair<long, long>, std::vector<std::shared_ptr<DanmakuSource>>> cache;
    // Map nodes do not move, so the returned reference stays valid; a count of 0 gives an empty
    // vector that is remade on every call.
    auto& sources = cache[{ count, density }];
    if (sources.empty())
        sources = makeSources(count, density);
    return sources;
}

std::vector<std::shared_ptr<DanmakuSource>> makeSources(long count, long density, unsigned variant)
{
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    // count 100000, density 100, variant 0 seeds 3000100; variant 1 adds 7919.
    std::mt19937 random(static_cast<unsigned>(count * 31 + density) + variant * 7919u);
    // 100000 records at 100 a second give 1000 s, so times fall in [0, 1000000) ms.
    double length = static_cast<double>(count) / static_cast<double>(density);
    sources.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        long ms = static_cast<long>(std::uniform_real_distribution<double>(0, length)(random) * 1000);
        int roll = std::uniform_int_distribution<int>(0, 9)(random);
        // Rolls 0 to 7 give type 0 (80 %), 8 gives 1 and 9 gives 2.
        int type = roll < 8 ? 0 : roll == 8 ? 1 : 2;
        sources.push_back(DanmakuSource::createWithP(std::to_string(ms) + "," + std::to_string(type) + ",0,ffffff," + std::to_string(i),
                                                     randomText(random)));
    }
    return sources;
}

void reportSpread(benchmark::State& state, const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // Callers pass at least one sample; for 200 samples these are indices 100 and 198.
    state.counters[std::string(name) + "_median_us"] = samples[samples.size() / 2];
    state.counters[std::string(name) + "_p99_us"] = samples[samples.size() * 99 / 100];
}

long long bytesInUse()
{
    return g_inUse.load() + static_cast<long long>(DanmakuMemory::bytesMapped());
}

void awaitFreed(long long before)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Allows 64 KiB of slack, checks every 200 µs, and returns without notice after 10 s.
    while (bytesInUse() > before + 65536 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

long long peakBytesInUse()
{
    // The heap's peak plus the lists mapped now, not their peak.
    return g_peak.load() + static_cast<long long>(DanmakuMemory::bytesMapped());
}

void resetPeakBytesInUse()
{
    // Restarts the peak from the current heap use.
    g_peak.store(g_inUse.load());
}

