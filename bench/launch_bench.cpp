// The runner's cold start: `vardly` started as a new process with an empty script (the
// development server in-process, the app launched to its first screen, then the end), next to
// the floor, launch_floor, which loads and initialises the same non-media libraries and does
// nothing else. Started in turns, the runner first in one round and the floor first in the next
// (whichever goes second meets the disk cache as the first left it), so both meet the same machine.
//
// Counters: runner_ms and floor_ms (median wall time from spawn to exit), runner_over_floor
// (the median over the rounds of the runner's time over the floor's, which a few slow rounds on a
// busy machine do not move as they move a ratio of medians; goal: 1.1 at most).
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

// Wall time from spawn to exit, or -1 when the program failed.
double runSeconds(const std::string& program, const std::vector<std::string>& arguments = {})
{
    const auto start = std::chrono::steady_clock::now();
    ChildProcess child(program, arguments, ChildProcess::Output::Discarded);
    const bool succeeded = child.wait().succeeded;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return succeeded ? seconds : -1;
}

void BM_RunnerColdStartToFirstScreen(benchmark::State& state)
{
    const auto script = std::filesystem::temp_directory_path() / "vardly-empty-script.txt";
    std::ofstream(script).flush();
    std::vector<double> runner, floor, ratios;
    // Once each first, so both start from the same warm disk cache.
    runSeconds(VARDLY_RUNNER, { script.string() });
    runSeconds(LAUNCH_FLOOR);
    for (auto _ : state) {
        double a = 0, b = 0;
        if (runner.size() % 2 == 0) {
            a = runSeconds(VARDLY_RUNNER, { script.string() });
            b = runSeconds(LAUNCH_FLOOR);
        } else {
            b = runSeconds(LAUNCH_FLOOR);
            a = runSeconds(VARDLY_RUNNER, { script.string() });
        }
        if (a < 0 || b < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        runner.push_back(a);
        floor.push_back(b);
        ratios.push_back(a / b);
        state.SetIterationTime(a);
    }
    if (runner.empty())
        return;
    state.counters["runner_ms"] = bench::median(runner) * 1000;
    state.counters["floor_ms"] = bench::median(floor) * 1000;
    state.counters["runner_over_floor"] = bench::median(ratios);
}
BENCHMARK(BM_RunnerColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

}

BENCHMARK_MAIN();
