// Peak memory of the app while it uploads a 200 MB video: the file is streamed from disk by the
// upload request, so the process grows by buffers, not by the video. The development server runs
// as a process of its own so that what it receives does not count here.
//
// Counter peak_above_idle_mb: the process's peak resident size during the upload minus its
// resident size just before (goal: under 32 MB).
#include "ChildProcess.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "platforms/VDUploadRequest.h"
#include "support/ProcessMemory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

}

BENCHMARK_MAIN();
