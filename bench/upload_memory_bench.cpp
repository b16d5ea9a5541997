// Peak memory of the app while it uploads a 200 MB video: the file is streamed from disk by the
// upload request, so the process grows by buffers, not by the video. The development server runs
// as a process of its own so that what it receives does not count here.
//
// Counter peak_above_idle_mb: the process's peak resident size during the upload minus its
// resident size just before (goal: under 32 MB).
//
// BM_PickedPhotoUpload/application, /avatar: an 8192 × 8192 JPEG from the album, from the pick to
// the upload's answer, as an application photo (the ID photo) and as the avatar, each in a fresh
// process (this program started again with --measure), so that nothing an earlier run left in the
// allocator hides what the pick costs. Counters: peak_above_idle_mb as above (goal: within one
// picture's budget, 32 MB), sent_side, the side of the square picture that went up.
#include "ChildProcess.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "personal/VDProfileRequests.h"
#include "platforms/VDApplicationPhotoUpload.h"
#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDPickedPhoto.h"
#include "platforms/VDUploadRequest.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/PickedImage.h"

#include <benchmark/benchmark.h>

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

// The measuring process: picks `file` for `route` and lets it go up to the server at `url`;
// prints the peak above idle (kB), the seconds from the pick to the answer, and the side sent.
int measurePick(const std::string& route, const std::string& url, const std::string& file)
{
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    fnd::Settings::shared().upload_host = url;
    auto user = std::make_shared<VDUserModel>();
    user->uid = "10086";
    AppDelegate::shared()->userModel = user;
    auto screen = std::make_shared<int>(0);
    auto model = std::make_shared<VDApplyInfoModel>();
    int side = 0;
    const long idle = vt::statusKb("VmRSS:");
    vt::resetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    if (route == "application") {
        // What the picker hands over, then the application photo's whole road.
        uploadApplicationPhoto(ApplicationPhoto::IDCard, ui::PickedImage::fromFile(file), screen, model,
                               [&side](const std::shared_ptr<ui::Image>& scaled, const std::string&) { side = scaled->pixelWidth(); });
    } else {
        VDPickedPhoto::decode(ui::PickedImage::fromFile(file, ui::ImagePicker::editedSide()), {}, screen,
                              [&side](const VDPickedPhoto::Result& decoded) {
                                  if (!decoded.image)
                                      return;
                                  auto image = decoded.image;
                                  VDProfileRequests::uploadHeadImage(image, nullptr, [&side, image](VDProfileRequests::Result result) {
                                      if (result == VDProfileRequests::Result::Saved)
                                          side = image->pixelWidth();
                                  });
                              });
    }
    loop.settle(120);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld %f %d\n", vt::statusKb("VmHWM:") - idle, seconds, side);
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
    long peak = 0;
    int side = 0;
    for (auto _ : state) {
        ChildProcess child(ChildProcess::self(), { "--measure-pick", route, url, photo.string() });
        const std::string line = child.readLine(std::chrono::minutes(3)).value_or("");
        child.wait(std::chrono::seconds(10));
        double seconds = 0;
        if (std::sscanf(line.c_str(), "%ld %lf %d", &peak, &seconds, &side) != 3) {
            state.SkipWithError("the measuring process gave no figures");
            return;
        }
        state.SetIterationTime(seconds);
    }
    if (side == 0)
        state.SkipWithError("nothing went up");
    state.counters["peak_above_idle_mb"] = static_cast<double>(peak) / 1024;
    state.counters["sent_side"] = side;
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
