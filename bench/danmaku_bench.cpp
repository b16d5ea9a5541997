// The bullet-comment overlay's hot paths: one tick at several densities, the ticks over comments
// no one has measured yet, a burst of comments at one instant, and posting a comment into a long
// list.

#include "DanmakuBenchSupport.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextMetrics.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"
#include "player/danmaku/DanmakuView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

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
        double cpuStart = bench::threadSeconds() * 1e6;
        view->onTimeCount();
        double cpuEnd = bench::threadSeconds() * 1e6;
        auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        cpu.push_back(cpuEnd - cpuStart);
        double finishStart = bench::threadSeconds() * 1e6;
        loop.runUntil([&] { return !view->renderer().hasPendingAdmission(); }, 30);
        finish.push_back(bench::threadSeconds() * 1e6 - finishStart);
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
            double cpuStart = bench::threadSeconds() * 1e6;
            view->onTimeCount();
            double cpuEnd = bench::threadSeconds() * 1e6;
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

BENCHMARK_MAIN();
