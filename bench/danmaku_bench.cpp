// The bullet-comment engine's hot paths: preparing a video's comment list (against its floor:
// reading the same records and sorting their times, warm and first in a fresh process; and a
// list ten times as long), one tick of the overlay at several
// densities, the ticks over comments no one has measured yet, a burst of comments at one
// instant, and posting a comment into a long list.

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextMetrics.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuMemory.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"
#include "player/danmaku/DanmakuTimeSort.h"
#include "player/danmaku/DanmakuView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <malloc.h>
#include <new>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Heap accounting for the memory counters: bytes in use now and the highest since a reset.
namespace {
std::atomic<long long> g_inUse { 0 };
std::atomic<long long> g_peak { 0 };

void noteAlloc(void* p)
{
    if (!p)
        return;
    long long now = g_inUse.fetch_add(static_cast<long long>(malloc_usable_size(p))) + static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
}
}

// The replaced operators pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    noteAlloc(p);
    return p;
}
void operator delete(void* p) noexcept
{
    if (p)
        g_inUse.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

// The middle of the video view's range of comment durations.
DanmakuConfiguration playerConfiguration()
{
    return DanmakuConfiguration::overVideo(5.35);
}

// Comment texts as people write them: short, Chinese, often repeated.
std::string randomText(std::mt19937& random)
{
    static const char* pieces[] = { "哈", "啊", "好", "看", "主播", "厉害", "666", "加油", "笑死", "我了", "太美", "了",
                                    "前方", "高能", "这", "是", "什么", "神仙", "操作", "awsl", "！", "？", "。。。", "牛" };
    int count = std::uniform_int_distribution<int>(1, 8)(random);
    std::string text;
    for (int i = 0; i < count; ++i)
        text += pieces[std::uniform_int_distribution<int>(0, 23)(random)];
    return text;
}

// `count` records spread evenly over count / density seconds, 80 % scrolling.
const std::vector<std::shared_ptr<DanmakuSource>>& sourcesFor(long count, long density)
{
    static std::map<std::pair<long, long>, std::vector<std::shared_ptr<DanmakuSource>>> cache;
    auto& sources = cache[{ count, density }];
    if (!sources.empty())
        return sources;
    std::mt19937 random(static_cast<unsigned>(count * 31 + density));
    double length = static_cast<double>(count) / static_cast<double>(density);
    sources.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        long ms = static_cast<long>(std::uniform_real_distribution<double>(0, length)(random) * 1000);
        int roll = std::uniform_int_distribution<int>(0, 9)(random);
        int type = roll < 8 ? 0 : roll == 8 ? 1 : 2;
        sources.push_back(DanmakuSource::createWithP(std::to_string(ms) + "," + std::to_string(type) + ",0,ffffff," + std::to_string(i),
                                                     randomText(random)));
    }
    return sources;
}

double threadMicros()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The median and the 99th percentile of the samples.
void reportSpread(benchmark::State& state, const char* name, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    state.counters[std::string(name) + "_median_us"] = samples[samples.size() / 2];
    state.counters[std::string(name) + "_p99_us"] = samples[samples.size() * 99 / 100];
}

// The heap in use and what long lists map on their own.
long long bytesInUse()
{
    return g_inUse.load() + static_cast<long long>(DanmakuMemory::bytesMapped());
}

// Waits until a dropped list has been freed (long lists are freed on the global queue), so that
// freeing one round's list does not fall into the next round's time.
void awaitFreed(long long before)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (bytesInUse() > before + 65536 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void BM_Prepare(benchmark::State& state)
{
    const auto& sources = sourcesFor(state.range(0), 100);
    auto configuration = playerConfiguration();
    long long listBytes = 0, peakBytes = 0;
    for (auto _ : state) {
        long long before = bytesInUse();
        g_peak.store(g_inUse.load());
        auto list = DanmakuList::prepare(sources, configuration);
        benchmark::DoNotOptimize(list.get());
        listBytes = bytesInUse() - before;
        // The mapped arrays are all still held at the end but for the sort's, which
        // are let go inside.
        peakBytes = g_peak.load() + static_cast<long long>(DanmakuMemory::bytesMapped()) - before;
        // Dropping a list is not part of preparing one; a long list is freed on the global
        // queue, so wait for that before the next round is measured.
        state.PauseTiming();
        list.reset();
        awaitFreed(before);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["list_MB"] = static_cast<double>(listBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
}
BENCHMARK(BM_Prepare)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The least that preparing can cost: every record read by the factory's own reader, and the
// (time, position) keys made and sorted as the list sorts them.
std::size_t prepareFloor(const std::vector<std::shared_ptr<DanmakuSource>>& sources)
{
    DanmakuTimeSort::Keys keys;
    keys.reserve(sources.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
        auto fields = DanmakuFactory::readSource(*sources[k]);
        if (!fields)
            continue;
        keys.push_back(DanmakuTimeSort::key(fields->time, static_cast<std::uint32_t>(k)));
    }
    DanmakuTimeSort::sort(keys);
    return keys.size();
}

long minorFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One timed piece of work: real and CPU time and the pages it touched for the first time.
struct Taken {
    double ms = 0;
    double cpuMs = 0;
    double faults = 0;
};

template<typename Work>
Taken take(Work&& work)
{
    long faultsBefore = minorFaults();
    double cpuBefore = threadMicros();
    auto begin = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return { std::chrono::duration<double, std::milli>(end - begin).count(), (threadMicros() - cpuBefore) / 1e3,
             static_cast<double>(minorFaults() - faultsBefore) };
}

// The medians of two series taken in turns and the median of their ratios pair by pair, which a
// drift of the machine's speed between the pairs does not move.
void reportPairs(benchmark::State& state, const char* a, const char* b, const std::vector<Taken>& as,
                 const std::vector<Taken>& bs)
{
    std::vector<double> aMs, bMs, aCpu, bCpu, aFaults, bFaults, ratios, cpuRatios;
    for (std::size_t i = 0; i < as.size() && i < bs.size(); ++i) {
        aMs.push_back(as[i].ms);
        bMs.push_back(bs[i].ms);
        aCpu.push_back(as[i].cpuMs);
        bCpu.push_back(bs[i].cpuMs);
        aFaults.push_back(as[i].faults);
        bFaults.push_back(bs[i].faults);
        ratios.push_back(bs[i].ms > 0 ? as[i].ms / bs[i].ms : 0);
        cpuRatios.push_back(bs[i].cpuMs > 0 ? as[i].cpuMs / bs[i].cpuMs : 0);
    }
    std::string first(a), second(b);
    state.counters[first + "_ms"] = median(aMs);
    state.counters[second + "_ms"] = median(bMs);
    state.counters[first + "_cpu_ms"] = median(aCpu);
    state.counters[second + "_cpu_ms"] = median(bCpu);
    state.counters[first + "_faults"] = median(aFaults);
    state.counters[second + "_faults"] = median(bFaults);
    state.counters["ratio"] = median(ratios);
    state.counters["cpu_ratio"] = median(cpuRatios);
}

// Preparing and its floor taken in turns, the one first in one round and the other in the next,
// each after what the other left behind was let go: the iteration time is the preparation,
// "ratio" the median over the rounds of the one over the other. Warm: the same records each
// round; the first preparation in a process is BM_PrepareColdAgainstFloor.
void BM_PrepareAgainstFloor(benchmark::State& state)
{
    const auto& sources = sourcesFor(state.range(0), 100);
    auto configuration = playerConfiguration();
    std::vector<Taken> prepares, floors;
    for (auto _ : state) {
        long long before = bytesInUse();
        auto prepareOnce = [&] {
            std::shared_ptr<const DanmakuList> list;
            prepares.push_back(take([&] { list = DanmakuList::prepare(sources, configuration); }));
            benchmark::DoNotOptimize(list.get());
            list.reset();
            awaitFreed(before);
        };
        auto floorOnce = [&] {
            floors.push_back(take([&] { benchmark::DoNotOptimize(prepareFloor(sources)); }));
        };
        if (prepares.size() % 2 == 0) {
            prepareOnce();
            floorOnce();
        } else {
            floorOnce();
            prepareOnce();
        }
        state.SetIterationTime(prepares.back().ms / 1e3);
    }
    reportPairs(state, "prepare", "floor", prepares, floors);
}
BENCHMARK(BM_PrepareAgainstFloor)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

// A list ten times longer should take about ten times as long: 10^5 and 10^6 comments prepared in
// turns (the shorter one first in one round, the longer in the next). "ratio" is the median over
// the rounds of the long one's time over the short one's; "bytes_per_comment" what the long
// list holds (heap and mapped pages) per comment.
void BM_PrepareTenTimesAsMany(benchmark::State& state)
{
    const auto& few = sourcesFor(100000, 100);
    const auto& many = sourcesFor(1000000, 100);
    auto configuration = playerConfiguration();
    std::vector<Taken> longs, shorts;
    double bytesPerComment = 0;
    for (auto _ : state) {
        auto prepareOnce = [&](const std::vector<std::shared_ptr<DanmakuSource>>& sources, std::vector<Taken>& into) {
            long long before = bytesInUse();
            std::shared_ptr<const DanmakuList> list;
            into.push_back(take([&] { list = DanmakuList::prepare(sources, configuration); }));
            benchmark::DoNotOptimize(list.get());
            if (&sources == &many)
                bytesPerComment = static_cast<double>(bytesInUse() - before) / static_cast<double>(sources.size());
            list.reset();
            awaitFreed(before);
        };
        if (longs.size() % 2 == 0) {
            prepareOnce(few, shorts);
            prepareOnce(many, longs);
        } else {
            prepareOnce(many, longs);
            prepareOnce(few, shorts);
        }
        state.SetIterationTime(longs.back().ms / 1e3);
    }
    reportPairs(state, "million", "hundred_thousand", longs, shorts);
    state.counters["bytes_per_comment"] = bytesPerComment;
}
BENCHMARK(BM_PrepareTenTimesAsMany)->Iterations(6)->Unit(benchmark::kMillisecond)->UseManualTime();

// What a child process started by BM_PrepareColdAgainstFloor does: makes the records, then
// prepares them (or does the floor's work) once and prints the real and CPU milliseconds and the
// pages touched for the first time.
int coldChild(const std::string& what, long count)
{
    const auto& sources = sourcesFor(count, 100);
    auto configuration = playerConfiguration();
    std::shared_ptr<const DanmakuList> list;
    Taken taken = what == "floor" ? take([&] { benchmark::DoNotOptimize(prepareFloor(sources)); })
                                  : take([&] { list = DanmakuList::prepare(sources, configuration); });
    std::printf("%f %f %f\n", taken.ms, taken.cpuMs, taken.faults);
    std::fflush(stdout);
    // The list is not let go: a process that ends frees nothing.
    std::_Exit(0);
}

Taken runColdChild(const std::string& what, long count)
{
    std::string command = "/proc/" + std::to_string(getpid()) + "/exe --cold-child=" + what + " " + std::to_string(count);
    Taken taken;
    if (FILE* out = popen(command.c_str(), "r")) {
        if (std::fscanf(out, "%lf %lf %lf", &taken.ms, &taken.cpuMs, &taken.faults) != 3)
            taken = {};
        pclose(out);
    }
    return taken;
}

// The first preparation in a process against the floor's work done first in a process: each in
// a fresh process of its own, started in turns (the preparation first in one round, the floor in
// the next), so that the global queue's threads, the allocator's first pages and the factory's
// first calls are paid as a user pays them on the first video. The iteration time is the
// preparation; "ratio" the median over the rounds of the one over the other.
void BM_PrepareColdAgainstFloor(benchmark::State& state)
{
    std::vector<Taken> prepares, floors;
    for (auto _ : state) {
        if (prepares.size() % 2 == 0) {
            prepares.push_back(runColdChild("prepare", state.range(0)));
            floors.push_back(runColdChild("floor", state.range(0)));
        } else {
            floors.push_back(runColdChild("floor", state.range(0)));
            prepares.push_back(runColdChild("prepare", state.range(0)));
        }
        if (prepares.back().ms <= 0 || floors.back().ms <= 0) {
            state.SkipWithError("a child process failed");
            break;
        }
        state.SetIterationTime(prepares.back().ms / 1e3);
    }
    reportPairs(state, "prepare", "floor", prepares, floors);
}
BENCHMARK(BM_PrepareColdAgainstFloor)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

class ClockPlayer : public DanmakuDelegate {
public:
    float playTime = 0;
    float danmakuViewGetPlayTime(DanmakuView&) override { return playTime; }
    bool danmakuViewIsBuffering(DanmakuView&) override { return false; }
};

// One tick of the overlay over a prepared list: the play time moves half a second per tick
// (ageing, admission, the due-tail refilter every 5.5 s). Each tick is timed on its own so that
// the median and the slowest ticks show.
void runTicks(benchmark::State& state, const DanmakuTextMeasurer& measurer, bool onViews = false)
{
    long density = state.range(0);
    long count = state.range(1);
    auto& loop = fnd::RunLoop::main();
    loop.setClock(std::make_shared<fnd::VirtualClock>());
    auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration());
    auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                              onViews ? nullptr : std::make_unique<DanmakuRecordingCanvas>(), &measurer);
    view->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
    auto player = std::make_shared<ClockPlayer>();
    view->setDelegate(player);
    view->prepareDanmakuSources(sourcesFor(count, density));
    float length = static_cast<float>(count) / static_cast<float>(density);

    // Warm up: a minute of play fills the rows and the label pool.
    player->playTime = 1;
    for (int i = 0; i < 120; ++i) {
        view->onTimeCount();
        player->playTime += 0.5f;
        if (onViews)
            loop.advance(0.5);
    }
    std::size_t labelsBefore = view->renderer().labelsCreated();
    std::vector<double> micros;
    double drawn = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        view->onTimeCount();
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        drawn += static_cast<double>(view->renderer().drawArray().size());
        player->playTime += 0.5f;
        if (player->playTime > length - 2)
            player->playTime = 1;
        if (onViews) {
            // The view animations run on the loop's clock between ticks.
            state.PauseTiming();
            loop.advance(0.5);
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["new_labels"] = static_cast<double>(view->renderer().labelsCreated() - labelsBefore);
    state.counters["drawn"] = drawn / static_cast<double>(micros.size());
}

void BM_Tick(benchmark::State& state)
{
    static DanmakuFixedWidthMeasurer measurer(14);
    runTicks(state, measurer);
}
BENCHMARK(BM_Tick)->ArgsProduct({ { 10, 100, 1000 }, { 100000, 1000000 } })->Unit(benchmark::kMicrosecond);

// The first tick after a jump to a random point of a video no one has measured yet: each round
// a fresh list, the overlay's text widths and the process-wide ones emptied, so every admitted
// comment is laid out as in a new process. (A loop over one list would replay comments already
// measured.) "layouts" counts the texts a round measured, the preparation's (the first seconds of
// the video, as when it opens) and the worker's measuring ahead included, not the tick's alone.
// A tick that meets a text it would have to lay out leaves the rest of its admission to the main
// loop, once a worker has measured those texts: that part is timed too ("finish", the main
// thread's CPU time while the loop waits for the worker and runs what it hands back), and
// "drawn" counts the comments drawn once it is done. The worker goes on measuring ahead
// meanwhile, as it does in the app.
void BM_TickMeasuringText(benchmark::State& state)
{
    const long density = state.range(0);
    const long count = state.range(1);
    const auto& sources = sourcesFor(count, density);
    const float length = static_cast<float>(count) / static_cast<float>(density);
    auto& loop = fnd::RunLoop::main();
    auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration());
    auto player = std::make_shared<ClockPlayer>();
    std::mt19937 random(3);
    std::vector<double> micros, cpu, finish;
    double layouts = 0, drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::TextMetrics::forgetMeasuredSizes();
        auto measurer = std::make_unique<DanmakuTextMetricsMeasurer>();
        auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                                  std::make_unique<DanmakuRecordingCanvas>(), measurer.get());
        view->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
        view->setDelegate(player);
        view->prepareDanmakuSources(sources);
        player->playTime = std::uniform_real_distribution<float>(1, length - 2)(random);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        double cpuStart = threadMicros();
        view->onTimeCount();
        double cpuEnd = threadMicros();
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        cpu.push_back(cpuEnd - cpuStart);
        double finishStart = threadMicros();
        loop.runUntil([&] { return !view->renderer().hasPendingAdmission(); }, 30);
        finish.push_back(threadMicros() - finishStart);
        layouts += static_cast<double>(measurer->layouts());
        drawn += static_cast<double>(view->renderer().drawArray().size());
        view.reset();
        state.ResumeTiming();
    }
    reportSpread(state, "wall", micros);
    reportSpread(state, "cpu", cpu);
    reportSpread(state, "cpu_finish", finish);
    state.counters["layouts"] = layouts / static_cast<double>(micros.size());
    state.counters["drawn"] = drawn / static_cast<double>(micros.size());
}
BENCHMARK(BM_TickMeasuringText)->ArgsProduct({ { 10, 100, 1000 }, { 100000 } })->Iterations(200)->Unit(benchmark::kMicrosecond);

// The overlay's measurer, counting the texts the main thread laid out itself: those whose width
// it neither found kept nor worked out from the glyphs' advances.
class MainThreadCounting : public DanmakuTextMeasurer {
public:
    explicit MainThreadCounting(const DanmakuTextMetricsMeasurer& inner)
        : m_inner(inner)
    {
    }
    double widthOfText(const std::string& text, double fontSize) const override
    {
        if (!fnd::RunLoop::main().isMainThread())
            return m_inner.widthOfText(text, fontSize);
        if (auto width = m_inner.quickWidthOfText(text, fontSize))
            return *width;
        ++mainLayouts;
        return m_inner.widthOfText(text, fontSize);
    }
    std::optional<double> quickWidthOfText(const std::string& text, double fontSize) const override
    {
        return m_inner.quickWidthOfText(text, fontSize);
    }
    mutable std::size_t mainLayouts = 0;

private:
    const DanmakuTextMetricsMeasurer& m_inner;
};

// A first pass while a video plays from its start: each round a fresh list and both caches of
// text widths emptied, the list prepared on the global queue as the overlay does it, then 20
// ticks (10 s of play), each timed on the main thread. Between two ticks the workers finish what
// they were given and the main loop runs what they handed back, as the half second between two
// ticks allows. The spreads are over every tick of every round, in real time ("wall", which on
// a busy machine includes time the thread waited for a core) and in the main thread's CPU time
// ("cpu"); "layouts" are a round's texts laid out, "main_layouts" those laid out by the ticks
// themselves; the iteration time is a round's 20 ticks.
void BM_PlayMeasuringText(benchmark::State& state)
{
    const long density = state.range(0);
    const auto& sources = sourcesFor(state.range(1), density);
    auto& loop = fnd::RunLoop::main();
    auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration());
    auto player = std::make_shared<ClockPlayer>();
    std::vector<double> micros, cpu;
    double layouts = 0, mainLayouts = 0;
    for (auto _ : state) {
        ui::TextMetrics::forgetMeasuredSizes();
        auto measurer = std::make_unique<DanmakuTextMetricsMeasurer>();
        MainThreadCounting counting(*measurer);
        auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                                  std::make_unique<DanmakuRecordingCanvas>(), &counting);
        view->setDelegate(player);
        view->setAheadQueueForTesting([](std::function<void()> job) { fnd::Dispatch::globalThenMain(std::move(job), [] {}); });
        view->prepareDanmakuSources(sources);
        loop.settle(30);
        double round = 0;
        for (int tick = 0; tick < 20; ++tick) {
            player->playTime = 0.5f + 0.5f * static_cast<float>(tick);
            auto start = std::chrono::steady_clock::now();
            double cpuStart = threadMicros();
            view->onTimeCount();
            double cpuEnd = threadMicros();
            auto end = std::chrono::steady_clock::now();
            double elapsed = std::chrono::duration<double, std::micro>(end - start).count();
            micros.push_back(elapsed);
            cpu.push_back(cpuEnd - cpuStart);
            round += elapsed;
            loop.settle(30);
        }
        layouts += static_cast<double>(measurer->layouts());
        mainLayouts += static_cast<double>(counting.mainLayouts);
        view.reset();
        loop.settle(30);
        state.SetIterationTime(round / 1e6);
    }
    reportSpread(state, "wall", micros);
    reportSpread(state, "cpu", cpu);
    state.counters["layouts"] = layouts / static_cast<double>(state.iterations());
    state.counters["main_layouts"] = mainLayouts / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayMeasuringText)->ArgsProduct({ { 100, 1000 }, { 100000 } })->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same on the overlay's own label views with view animations, for comparison.
void BM_TickOnViews(benchmark::State& state)
{
    static DanmakuFixedWidthMeasurer measurer(14);
    runTicks(state, measurer, true);
}
BENCHMARK(BM_TickOnViews)->Args({ 1000, 100000 })->Iterations(2000)->Unit(benchmark::kMicrosecond);

// 10^4 comments at one instant in the middle of a list: the ticks while they are due.
void BM_Burst(benchmark::State& state)
{
    static DanmakuFixedWidthMeasurer measurer(14);
    auto configuration = playerConfiguration();
    std::vector<std::shared_ptr<DanmakuSource>> sources = sourcesFor(100000, 100);
    std::mt19937 random(7);
    for (int i = 0; i < 10000; ++i) {
        int roll = std::uniform_int_distribution<int>(0, 9)(random);
        int type = roll < 8 ? 0 : roll == 8 ? 1 : 2;
        sources.push_back(DanmakuSource::createWithP("500000," + std::to_string(type) + ",0,ffffff,1", randomText(random)));
    }
    auto list = DanmakuList::prepare(sources, configuration);
    DanmakuRecordingCanvas canvas({ 375, 300 });
    DanmakuRenderer renderer(canvas, &configuration, measurer);
    DanmakuTime time;
    time.interval = 0.5f;
    std::vector<double> micros;
    for (auto _ : state) {
        renderer.stopRenderer();
        time.time = 499.5f;
        auto start = std::chrono::steady_clock::now();
        renderer.drawDanmakus(DanmakuList::all(list).list ? DanmakuList::Tail { list, 0 } : DanmakuList::Tail {}, time, false);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["drawn"] = static_cast<double>(renderer.drawArray().size());
}
BENCHMARK(BM_Burst)->Unit(benchmark::kMicrosecond);

// Posting a comment into a list of 10^5: the record read and the copy with the comment in place
// (what the global queue does before the list is swapped in).
void BM_Send(benchmark::State& state)
{
    auto configuration = playerConfiguration();
    auto list = DanmakuList::prepare(sourcesFor(state.range(0), 100), configuration);
    auto source = DanmakuSource::createWithP("500000,1,1,fe4b83,0111", "我的评论");
    for (auto _ : state) {
        auto model = DanmakuFactory::createDanmakuWithDanmakuSource(source, configuration);
        auto inserted = list->inserting(model);
        benchmark::DoNotOptimize(inserted.get());
    }
}
BENCHMARK(BM_Send)->Arg(100000)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]).rfind("--cold-child=", 0) == 0)
        return coldChild(std::string(argv[1]).substr(13), std::atol(argv[2]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
