// Preparing a video's comment list: at several lengths, a first pass and repeated passes apart,
// against its floor (reading the same records and sorting their times the way the list sorts
// them), warm and first in a fresh process, and a list ten times as long.

#include "ChildProcess.h"
#include "DanmakuBenchSupport.h"

#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuMemory.h"
#include "player/danmaku/DanmakuTimeSort.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Preparing `comments` records, on one row a first pass and on the other repeated passes, never
// both in one row (the row's label says which):
// - first pass: one preparation of records made for this row and prepared nowhere before, as a
//   user's first video of comments;
// - repeated pass: one untimed preparation of the same kind of records first, then every timed
//   round prepares them again, as the same comments are prepared once more.
// Counters: list_MB, what the list holds; peak_MB, the most the preparation held on the way.
void BM_Prepare(benchmark::State& state)
{
    const bool repeated = state.range(1) != 0;
    const auto sources = makeSources(state.range(0), 100, repeated ? 2 : 1);
    auto configuration = playerConfiguration();
    auto prepareUntimed = [&] {
        long long before = bytesInUse();
        auto list = DanmakuList::prepare(sources, configuration);
        benchmark::DoNotOptimize(list.get());
        list.reset();
        awaitFreed(before);
    };
    if (repeated)
        prepareUntimed();
    long long listBytes = 0, peakBytes = 0;
    for (auto _ : state) {
        long long before = bytesInUse();
        resetPeakBytesInUse();
        auto list = DanmakuList::prepare(sources, configuration);
        benchmark::DoNotOptimize(list.get());
        listBytes = bytesInUse() - before;
        // The mapped arrays are all still held at the end but for the sort's, which
        // are let go inside.
        peakBytes = peakBytesInUse() - before;
        // Dropping a list is not part of preparing one; a long list is freed on the global
        // queue, so wait for that before the next round is measured.
        state.PauseTiming();
        list.reset();
        awaitFreed(before);
        state.ResumeTiming();
    }
    state.SetLabel(repeated ? "repeated pass" : "first pass");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["list_MB"] = static_cast<double>(listBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
}
// The first passes run first, each alone in its row.
BENCHMARK(BM_Prepare)
    ->ArgNames({ "comments", "repeated" })
    ->ArgsProduct({ { 1000, 10000, 100000, 1000000 }, { 0 } })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Prepare)
    ->ArgNames({ "comments", "repeated" })
    ->ArgsProduct({ { 1000, 10000, 100000, 1000000 }, { 1 } })
    ->Unit(benchmark::kMillisecond);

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
    double cpuBefore = bench::threadSeconds();
    auto begin = std::chrono::steady_clock::now();
    work();
    auto end = std::chrono::steady_clock::now();
    return { std::chrono::duration<double, std::milli>(end - begin).count(), (bench::threadSeconds() - cpuBefore) * 1e3,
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
    state.counters[first + "_ms"] = bench::median(aMs);
    state.counters[second + "_ms"] = bench::median(bMs);
    state.counters[first + "_cpu_ms"] = bench::median(aCpu);
    state.counters[second + "_cpu_ms"] = bench::median(bCpu);
    state.counters[first + "_faults"] = bench::median(aFaults);
    state.counters[second + "_faults"] = bench::median(bFaults);
    state.counters["ratio"] = bench::median(ratios);
    state.counters["cpu_ratio"] = bench::median(cpuRatios);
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
// turns (the shorter one first in one round, the longer in the next), of records of their own. The
// first pass over each comes before the timed rounds and is given apart: million_first_ms,
// hundred_thousand_first_ms and first_ratio. The timed rounds and the other counters are repeated
// passes: "ratio" is the median over the rounds of the long one's time over the short one's;
// "bytes_per_comment" what the long list holds (heap and mapped pages) per comment.
void BM_PrepareTenTimesAsMany(benchmark::State& state)
{
    const auto few = makeSources(100000, 100, 3);
    const auto many = makeSources(1000000, 100, 3);
    auto configuration = playerConfiguration();
    std::vector<Taken> longs, shorts;
    double bytesPerComment = 0;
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
    prepareOnce(few, shorts);
    prepareOnce(many, longs);
    const Taken firstShort = shorts.back(), firstLong = longs.back();
    shorts.clear();
    longs.clear();
    for (auto _ : state) {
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
    state.counters["million_first_ms"] = firstLong.ms;
    state.counters["hundred_thousand_first_ms"] = firstShort.ms;
    state.counters["first_ratio"] = firstShort.ms > 0 ? firstLong.ms / firstShort.ms : 0;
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
    ChildProcess child(ChildProcess::self(), { "--cold-child=" + what, std::to_string(count) });
    Taken taken;
    const auto line = child.readLine();
    if (!line || std::sscanf(line->c_str(), "%lf %lf %lf", &taken.ms, &taken.cpuMs, &taken.faults) != 3)
        taken = {};
    child.wait();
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
BENCHMARK(BM_PrepareColdAgainstFloor)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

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
