// The runner's cold start: `vardly` started as a new process with an empty script (the
// development server in-process, the app launched to its first screen, then the end), next to
// the floor, launch_floor, which loads and initialises the same non-media libraries and does
// nothing else. Started in turn, A B A B, so both meet the same machine.
//
// Counters: runner_ms and floor_ms (median wall time from spawn to exit), runner_over_floor
// (their ratio; goal: 1.2 at most).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double runSeconds(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_RunnerColdStartToFirstScreen(benchmark::State& state)
{
    const auto script = std::filesystem::temp_directory_path() / "vardly-empty-script.txt";
    std::ofstream(script).flush();
    std::vector<double> runner, floor;
    // Once each first, so both start from the same warm disk cache.
    runSeconds({ VARDLY_RUNNER, script.string() });
    runSeconds({ LAUNCH_FLOOR });
    for (auto _ : state) {
        const double a = runSeconds({ VARDLY_RUNNER, script.string() });
        const double b = runSeconds({ LAUNCH_FLOOR });
        if (a < 0 || b < 0) {
            state.SkipWithError("a program failed");
            break;
        }
        runner.push_back(a);
        floor.push_back(b);
        state.SetIterationTime(a);
    }
    if (runner.empty())
        return;
    state.counters["runner_ms"] = median(runner) * 1000;
    state.counters["floor_ms"] = median(floor) * 1000;
    state.counters["runner_over_floor"] = median(runner) / median(floor);
}
BENCHMARK(BM_RunnerColdStartToFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(21);

}

BENCHMARK_MAIN();
