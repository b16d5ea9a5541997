// Storing the settings where someone else left a spare of 16 MB beside them, and the start after
// such a save. Wall time: a save waits for the disk.
// Each round starts on a fresh folder holding a signed-in host's settings.
// Counters: settings_KB and spare_KB, the files' sizes after the round.

#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

const fnd::UserDefaults::Bytes record(700, 'r');
constexpr size_t hugeBytes = 16 << 20;

// A data folder of its own, with the host signed in.
class SignedInFolder {
public:
    SignedInFolder()
    {
        std::random_device random;
        m_path = fs::temp_directory_path() / ("vardly-defaults-bench-" + std::to_string(random()));
        fs::create_directories(m_path);
        fnd::Settings::shared().data_dir = m_path.string();
        fnd::UserDefaults earlier;
        earlier.setObject("2.3.0", "isNewDownlod");
        earlier.setData(record, "userModel");
        earlier.setObject("1", "isLogin");
    }
    ~SignedInFolder() { fs::remove_all(m_path); }
    SignedInFolder(const SignedInFolder&) = delete;
    SignedInFolder& operator=(const SignedInFolder&) = delete;

    void put(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_path / name, std::ios::binary | std::ios::trunc) << text;
    }
    double kilobytes(const std::string& name) const { return static_cast<double>(fs::file_size(m_path / name)) / 1024; }

private:
    fs::path m_path;
};

double secondsOf(auto&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A run of the app that makes ten saves (a profile change, then nine more), the spare of 16 MB there
// from the start.
void BM_TenSavesBesideAHugeSpare(benchmark::State& state)
{
    const std::string huge(hugeBytes, 'x');
    double settingsKB = 0, spareKB = 0;
    for (auto _ : state) {
        SignedInFolder folder;
        folder.put("defaults.json.spare", huge);
        fnd::UserDefaults app;
        state.SetIterationTime(secondsOf([&] {
            for (int i = 0; i < 10; ++i)
                benchmark::DoNotOptimize(app.setObject(std::to_string(i), "count"));
        }));
        settingsKB = folder.kilobytes("defaults.json");
        spareKB = folder.kilobytes("defaults.json.spare");
    }
    state.counters["settings_KB"] = settingsKB;
    state.counters["spare_KB"] = spareKB;
}
BENCHMARK(BM_TenSavesBesideAHugeSpare)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same ten saves beside a spare as long as the settings: the floor.
void BM_TenSaves(benchmark::State& state)
{
    for (auto _ : state) {
        SignedInFolder folder;
        fnd::UserDefaults app;
        state.SetIterationTime(secondsOf([&] {
            for (int i = 0; i < 10; ++i)
                benchmark::DoNotOptimize(app.setObject(std::to_string(i), "count"));
        }));
    }
}
BENCHMARK(BM_TenSaves)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The next start after one save beside the spare of 16 MB: the settings read as the app starts.
void BM_StartAfterASaveBesideAHugeSpare(benchmark::State& state)
{
    const std::string huge(hugeBytes, 'x');
    for (auto _ : state) {
        SignedInFolder folder;
        folder.put("defaults.json.spare", huge);
        fnd::UserDefaults().setObject("1", "isLogin");
        fnd::UserDefaults next;
        state.SetIterationTime(secondsOf([&] { benchmark::DoNotOptimize(next.stringForKey("isLogin")); }));
    }
}
BENCHMARK(BM_StartAfterASaveBesideAHugeSpare)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
