// Peak memory of the app while it uploads a 200 MB video: the file is streamed from disk by the
// upload request, so the process grows by buffers, not by the video. The development server runs
// as a process of its own so that what it receives does not count here.
//
// Counter peak_above_idle_mb: the process's peak resident size during the upload minus its
// resident size just before (goal: under 32 MB).
//
// BM_PickedPhotoUpload/application, /avatar: an 8192 × 8192 JPEG from the album, from the pick to
// the upload's answer, as a host replaces the ID photo (personal tab, application data, the ID
// photo's screen, "更换", the album) and the avatar (personal tab, profile, the avatar screen,
// "更换", the album), each run in a fresh process (this program started again with
// --measure-pick), so that nothing an earlier run left in the allocator hides what the pick
// costs. The time is the wall time from the pick to the answer. Counters, each the worst of the
// runs: peak_above_idle_mb as above (goal: within one picture's budget, 32 MB); sent_side, the
// side of the square picture the screen shows as sent; main_cpu_ms, the main thread's CPU time
// from the pick to the answer (the pick itself and every turn of the main loop); longest_task_cpu_ms
// and longest_task_wall_ms, the longest single main-thread task (the pick, or one turn of the main
// loop), by the thread's CPU clock and by the wall clock (goal: under 16 ms, one frame).
#include "ChildProcess.h"
#include "MainLoopTurns.h"
#include "SignedInHost.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "platforms/VDUploadRequest.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void BM_StreamedVideoUploadPeakMemory(benchmark::State& state)
{
    ChildProcess server(VARDLY_DEVSERVER, {});
    const std::string url = server.readLine().value_or("");
    if (url.empty()) {
        state.SkipWithError("the development server did not start");
        return;
    }
    fnd::Settings::shared().upload_host = url;
    auto user = std::make_shared<VDUserModel>();
    user->uid = "10086";
    AppDelegate::shared()->userModel = user;

    const auto video = std::filesystem::temp_directory_path() / ("vardly-200mb-" + std::to_string(getpid()) + ".mp4");
    {
        std::ofstream file(video, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (int i = 0; i < 200; ++i) {
            for (size_t j = 0; j < block.size(); j += 4096)
                block[j] = static_cast<char>(i + j);
            file.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    auto thumbnail = ui::Image::fromRGBA(64, 48, std::vector<uint8_t>(64 * 48 * 4, 128));
    auto& loop = fnd::RunLoop::main();
    double peakAbove = 0;
    for (auto _ : state) {
        const long idle = vt::statusKb("VmRSS:");
        // Resets the peak to what the process holds now.
        vt::resetPeakMemory();
        bool ok = false;
        VDUploadRequest::uploadVideo(video.string(), thumbnail, std::string("1"),
                                     [&](const fnd::Value& reply) { ok = reply.is_object(); }, [&](const http::Error&) { ok = false; });
        loop.settle(300);
        const long peak = vt::statusKb("VmHWM:");
        if (!ok)
            state.SkipWithError("upload failed");
        peakAbove = static_cast<double>(peak - idle) / 1024.0;
    }
    std::filesystem::remove(video);
    state.counters["peak_above_idle_mb"] = peakAbove;
    state.counters["video_mb"] = 200;
}
BENCHMARK(BM_StreamedVideoUploadPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The app as the measuring process runs it: signed in, on a virtual clock, talking to the
// development server at `url` (a process of its own).
vt::AppHarness::Options measuredApp(const std::string& url)
{
    auto options = signedInHostApp();
    options.startServer = false;
    options.serverUrl = url;
    return options;
}

// The replies, then the animations that follow them.
void settle(vt::Driver& driver)
{
    driver.settle();
    driver.advance(0.6);
    driver.settle();
}

void tapAndSettle(vt::Driver& driver, const std::string& target)
{
    driver.tap(target);
    settle(driver);
}

// The measuring process: takes the app as a host does to the picker of `route` (the avatar screen
// or the ID photo's screen, from the personal tab) and picks `file`. From the pick to the upload's
// answer it prints: the peak above idle (kB), the seconds, the side of the picture the screen
// shows as sent, the main thread's CPU seconds (the pick itself and every turn of the main loop),
// and the longest single main-thread task, by CPU and by wall seconds.
int measurePick(const std::string& route, const std::string& url, const std::string& file)
{
    fnd::RunLoop::main().adoptCurrentThread();
    const auto options = measuredApp(url);
    vt::AppHarness harness(options);
    storeSignedInHost(options);
    harness.launch();
    auto& driver = harness.driver();
    settle(driver);
    driver.advance(3.5);
    settle(driver);
    tapAndSettle(driver, "个人中心");
    if (route == "avatar") {
        tapAndSettle(driver, "#headImgButton");
        tapAndSettle(driver, "头像");
    } else {
        tapAndSettle(driver, "申请资料");
        tapAndSettle(driver, "#IDCardButton");
    }
    tapAndSettle(driver, "更换");
    driver.tapActionSheetButton("本地相册");
    settle(driver);

    const long idle = vt::statusKb("VmRSS:");
    vt::resetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    const double pickCpu = bench::threadSeconds();
    driver.pick(file);
    const double pickTook = bench::threadSeconds() - pickCpu;
    const double pickWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bench::MainLoopTurns turns = bench::settleWatchingTheMainLoop(120);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = vt::statusKb("VmHWM:") - idle;

    // Both screens show the picture that went up once the server took it.
    auto view = driver.findAs<ui::ImageView>("#imageView");
    auto shown = view ? view->image() : nullptr;
    const int side = turns.settled && shown ? shown->pixelWidth() : 0;
    std::printf("%ld %f %d %f %f %f\n", peak, seconds, side, pickTook + turns.cpuSeconds,
                std::max(pickTook, turns.longestCpuSeconds), std::max(pickWall, turns.longestWallSeconds));
    std::fflush(stdout);
    return 0;
}

void BM_PickedPhotoUpload(benchmark::State& state, const char* route)
{
    ChildProcess server(VARDLY_DEVSERVER, {});
    const std::string url = server.readLine().value_or("");
    if (url.empty()) {
        state.SkipWithError("the development server did not start");
        return;
    }
    const auto photo = std::filesystem::temp_directory_path() / "vardly-picked-8192.jpg";
    if (!std::filesystem::exists(photo)) {
        const auto bytes = vt::jpegPicture(8192, 8192, 3);
        std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Each figure is the worst of the runs: the most memory, the most main-thread time, the
    // longest task; the side sent must be the same every time.
    long peak = 0;
    int side = -1;
    double mainCpu = 0, longestCpu = 0, longestWall = 0;
    for (auto _ : state) {
        ChildProcess child(ChildProcess::self(), { "--measure-pick", route, url, photo.string() });
        const std::string line = child.readLine(std::chrono::minutes(3)).value_or("");
        child.wait(std::chrono::seconds(10));
        long runPeak = 0;
        int runSide = 0;
        double seconds = 0, runCpu = 0, runLongestCpu = 0, runLongestWall = 0;
        if (std::sscanf(line.c_str(), "%ld %lf %d %lf %lf %lf", &runPeak, &seconds, &runSide, &runCpu, &runLongestCpu,
                        &runLongestWall) != 6) {
            state.SkipWithError("the measuring process gave no figures");
            return;
        }
        state.SetIterationTime(seconds);
        peak = std::max(peak, runPeak);
        side = side < 0 || side == runSide ? runSide : 0;
        mainCpu = std::max(mainCpu, runCpu);
        longestCpu = std::max(longestCpu, runLongestCpu);
        longestWall = std::max(longestWall, runLongestWall);
    }
    if (side <= 0)
        state.SkipWithError("nothing went up, or not the same picture every time");
    state.counters["peak_above_idle_mb"] = static_cast<double>(peak) / 1024;
    state.counters["sent_side"] = side;
    state.counters["main_cpu_ms"] = mainCpu * 1000;
    state.counters["longest_task_cpu_ms"] = longestCpu * 1000;
    state.counters["longest_task_wall_ms"] = longestWall * 1000;
}
BENCHMARK_CAPTURE(BM_PickedPhotoUpload, application, "application")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PickedPhotoUpload, avatar, "avatar")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--measure-pick") == 0)
        return measurePick(argv[2], argv[3], argv[4]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
