// The runner's cold start: `vardly` started as a new process with an empty script (the
// development server in-process, the app launched to its first screen, then the end), next to
// the floor, launch_floor, which loads and initialises the same non-media libraries and does
// nothing else. Started in turns, the runner first in one round and the floor first in the next
// (whichever goes second meets the disk cache as the first left it), so both meet the same machine.
//
// Counters: runner_ms and floor_ms (median wall time from spawn to exit), runner_over_floor
// (the median over the rounds of the runner's time over the floor's, which a few slow rounds on a
// busy machine do not move as they move a ratio of medians; goal: 1.1 at most). The same for the
// CPU time each process used, all its threads, user and system: runner_cpu_ms, floor_cpu_ms and
// runner_over_floor_cpu; on a busy machine, where a process waits for a processor as long as it
// runs, these move less than the wall times.
#include "ChildProcess.h"
#include "Measure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Run {
    double seconds = -1;   // wall time from spawn to exit; -1 when the program failed
    double cpuSeconds = 0;
};

Run run(const std::string& program, const std::vector<std::string>& arguments = {})
{
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(program, arguments, ChildProcess::Output::Discarded);
    const auto ended = child.wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ended.succeeded ? Run { seconds, ended.cpuSeconds } : Run {};
}

void BM_RunnerColdStartToFirstScreen(benchmark::State& state)
{
    const auto script = std::filesystem::temp_directory_path() / "vardly-empty-script.txt";
    std::ofstream(script).flush();
    std::vector<double> runner, floor, ratios, runnerCpu, floorCpu, cpuRatios;
    // Once each first, so both start from the same warm disk cache.
    run(VARDLY_RUNNER, { script.string() });
    run(LAUNCH_FLOOR);
    for (auto _ : state) {
        Run a, b;
        if (runner.size() % 2 == 0) {
            a = run(VARDLY_RUNNER, { script.string() });
            b = run(LAUNCH_FLOOR);
        } else {
            b = run(LAUNCH_FLOOR);
            a = run(VARDLY_RUNNER, { script.string() });
        }
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        runner.push_back(a.seconds);
        floor.push_back(b.seconds);
        ratios.push_back(a.seconds / b.seconds);
        runnerCpu.push_back(a.cpuSeconds);
        floorCpu.push_back(b.cpuSeconds);
        cpuRatios.push_back(b.cpuSeconds > 0 ? a.cpuSeconds / b.cpuSeconds : 0);
        state.SetIterationTime(a.seconds);
    }
    if (runner.empty())
        return;
    state.counters["runner_ms"] = bench::median(runner) * 1000;
    state.counters["floor_ms"] = bench::median(floor) * 1000;
    state.counters["runner_over_floor"] = bench::median(ratios);
    state.counters["runner_cpu_ms"] = bench::median(runnerCpu) * 1000;
    state.counters["floor_cpu_ms"] = bench::median(floorCpu) * 1000;
    state.counters["runner_over_floor_cpu"] = bench::median(cpuRatios);
}
BENCHMARK(BM_RunnerColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

}

BENCHMARK_MAIN();
