// Preparing a video's comment list: at several lengths, a first pass (in a fresh process) and
// repeated passes apart, against its floor (reading the same records and sorting their times the
// way the list sorts them), warm and first in a fresh process, and a list ten times as long, warm
// and first.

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

// Preparing `comments` records again: one untimed preparation of records made for this row, then
// every timed round prepares the same records once more, as the same comments are prepared again
// (the allocator's pages, the mappings kept from the last list and the caches are warm). The
// first preparation is BM_PrepareFirstPass, in a fresh process.
// Counters: list_MB, what the list holds; peak_MB, the most the preparation held on the way.
void BM_PrepareRepeatedPass(benchmark::State& state)
{
    const auto sources = makeSources(state.range(0), 100, 2);
    auto configuration = playerConfiguration();
    {
        long long before = bytesInUse();
        auto list = DanmakuList::prepare(sources, configuration);
        benchmark::DoNotOptimize(list.get());
        list.reset();
        awaitFreed(before);
    }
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
    state.SetLabel("repeated pass");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["list_MB"] = static_cast<double>(listBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
}
BENCHMARK(BM_PrepareRepeatedPass)
    ->ArgName("comments")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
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

// A list ten times longer should take about ten times as long, warm: 10^5 and 10^6 comments, of
// records of their own, each prepared once untimed and then once timed right after, so that each
// timed pass follows a pass of its own size (never the other's); the two sizes take turns, the
// shorter first in one round and the longer in the next. The iteration time is the long list's
// repeated pass; "ratio" the median over the rounds of the long one's time over the short one's;
// "bytes_per_comment" what the long list holds (heap and mapped pages) per comment. The first
// passes are BM_PrepareTenTimesAsManyFirstPass.
void BM_PrepareTenTimesAsMany(benchmark::State& state)
{
    const auto few = makeSources(100000, 100, 3);
    const auto many = makeSources(1000000, 100, 3);
    auto configuration = playerConfiguration();
    std::vector<Taken> longs, shorts;
    double bytesPerComment = 0;
    auto prepareOnce = [&](const std::vector<std::shared_ptr<DanmakuSource>>& sources, std::vector<Taken>* into) {
        long long before = bytesInUse();
        std::shared_ptr<const DanmakuList> list;
        Taken taken = take([&] { list = DanmakuList::prepare(sources, configuration); });
        benchmark::DoNotOptimize(list.get());
        if (into) {
            into->push_back(taken);
            if (&sources == &many)
                bytesPerComment = static_cast<double>(bytesInUse() - before) / static_cast<double>(sources.size());
        }
        list.reset();
        awaitFreed(before);
    };
    auto warmThenTimed = [&](const std::vector<std::shared_ptr<DanmakuSource>>& sources, std::vector<Taken>& into) {
        prepareOnce(sources, nullptr);
        prepareOnce(sources, &into);
    };
    for (auto _ : state) {
        if (longs.size() % 2 == 0) {
            warmThenTimed(few, shorts);
            warmThenTimed(many, longs);
        } else {
            warmThenTimed(many, longs);
            warmThenTimed(few, shorts);
        }
        state.SetIterationTime(longs.back().ms / 1e3);
    }
    state.SetLabel("repeated pass");
    reportPairs(state, "million", "hundred_thousand", longs, shorts);
    state.counters["bytes_per_comment"] = bytesPerComment;
}
BENCHMARK(BM_PrepareTenTimesAsMany)->Iterations(6)->Unit(benchmark::kMillisecond)->UseManualTime();

// What a child process started for a first pass does: makes the records, then prepares them (or
// does the floor's work) once and prints the real and CPU milliseconds, the pages touched for the
// first time, and (for a preparation) the bytes the list holds and the most held on the way.
int coldChild(const std::string& what, long count)
{
    const auto& sources = sourcesFor(count, 100);
    auto configuration = playerConfiguration();
    std::shared_ptr<const DanmakuList> list;
    const long long before = bytesInUse();
    resetPeakBytesInUse();
    Taken taken = what == "floor" ? take([&] { benchmark::DoNotOptimize(prepareFloor(sources)); })
                                  : take([&] { list = DanmakuList::prepare(sources, configuration); });
    std::printf("%f %f %f %lld %lld\n", taken.ms, taken.cpuMs, taken.faults, bytesInUse() - before, peakBytesInUse() - before);
    std::fflush(stdout);
    // The list is not let go: a process that ends frees nothing.
    std::_Exit(0);
}

struct ColdTaken {
    Taken taken;
    double listBytes = 0;
    double peakBytes = 0;
};

// A first pass in a fresh process; a time of 0 when the child failed.
ColdTaken runColdChild(const std::string& what, long count)
{
    ChildProcess child(ChildProcess::self(), { "--cold-child=" + what, std::to_string(count) });
    ColdTaken cold;
    const auto line = child.readLine();
    if (!line
        || std::sscanf(line->c_str(), "%lf %lf %lf %lf %lf", &cold.taken.ms, &cold.taken.cpuMs, &cold.taken.faults,
                       &cold.listBytes, &cold.peakBytes)
            != 5)
        cold = {};
    child.wait();
    return cold;
}

// Preparing `comments` records for the first time, as a user's first video of comments: each
// round starts a fresh process that makes the records and prepares them once, so that the global
// queue's threads, the allocator's first pages and the mappings of a long list are paid as on a
// first video; the iteration time is that one preparation (the CPU column is this process's,
// which only waits). Counters (medians over the rounds): median_ms, the preparation's time (the
// time column is their mean, which one slow round moves); cpu_ms, the preparing thread's CPU time;
// faults, the pages it touched for the first time; list_MB, what the list holds; peak_MB, the
// most the preparation held on the way.
void BM_PrepareFirstPass(benchmark::State& state)
{
    std::vector<double> ms, cpuMs, faults, listBytes, peakBytes;
    for (auto _ : state) {
        const ColdTaken cold = runColdChild("prepare", state.range(0));
        if (cold.taken.ms <= 0) {
            state.SkipWithError("a child process failed");
            break;
        }
        state.SetIterationTime(cold.taken.ms / 1e3);
        ms.push_back(cold.taken.ms);
        cpuMs.push_back(cold.taken.cpuMs);
        faults.push_back(cold.taken.faults);
        listBytes.push_back(cold.listBytes);
        peakBytes.push_back(cold.peakBytes);
    }
    state.SetLabel("first pass, fresh process");
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["median_ms"] = bench::median(ms);
    state.counters["cpu_ms"] = bench::median(cpuMs);
    state.counters["faults"] = bench::median(faults);
    state.counters["list_MB"] = bench::median(listBytes) / 1e6;
    state.counters["peak_MB"] = bench::median(peakBytes) / 1e6;
}
BENCHMARK(BM_PrepareFirstPass)
    ->ArgName("comments")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PrepareFirstPass)->ArgName("comments")->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

// The tenfold list's first passes: 10^5 and 10^6 comments, each prepared once in a fresh process
// of its own, the two started in turns (the shorter first in one round, the longer in the next).
// The iteration time is the long list's first pass; "ratio" the median over the rounds of the
// long one's time over the short one's, "cpu_ratio" the same for the preparing thread's CPU time,
// which a busy machine moves less.
void BM_PrepareTenTimesAsManyFirstPass(benchmark::State& state)
{
    std::vector<Taken> longs, shorts;
    for (auto _ : state) {
        ColdTaken longOne, shortOne;
        if (longs.size() % 2 == 0) {
            shortOne = runColdChild("prepare", 100000);
            longOne = runColdChild("prepare", 1000000);
        } else {
            longOne = runColdChild("prepare", 1000000);
            shortOne = runColdChild("prepare", 100000);
        }
        if (longOne.taken.ms <= 0 || shortOne.taken.ms <= 0) {
            state.SkipWithError("a child process failed");
            break;
        }
        longs.push_back(longOne.taken);
        shorts.push_back(shortOne.taken);
        state.SetIterationTime(longs.back().ms / 1e3);
    }
    state.SetLabel("first pass, fresh process");
    reportPairs(state, "million", "hundred_thousand", longs, shorts);
}
BENCHMARK(BM_PrepareTenTimesAsManyFirstPass)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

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
            prepares.push_back(runColdChild("prepare", state.range(0)).taken);
            floors.push_back(runColdChild("floor", state.range(0)).taken);
        } else {
            floors.push_back(runColdChild("floor", state.range(0)).taken);
            prepares.push_back(runColdChild("prepare", state.range(0)).taken);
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
