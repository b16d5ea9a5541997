// Memory and time of a picture from the server that declares 20,000 × 20,000 pixels (a PNG bomb of
// some tens of kilobytes), fetched by the image loader from a server on loopback and refused,
// next to a normal 750 × 350 banner picture fetched and decoded the same way (the floor).
//
// Counters: peak_above_idle_mb, the process's peak resident size during the load minus its
// resident size just before (goal for the bomb: under 64 MB); bytes, the size of the file.
#include "support/PictureBomb.h"
#include "support/ProcessMemory.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

struct PictureServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string bomb = [] {
        auto bytes = vt::pngBomb(20000, 20000);
        return std::string(bytes.begin(), bytes.end());
    }();
    std::string banner = [] {
        std::vector<uint8_t> rgba(750 * 350 * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i * 7 % 251);
        auto bytes = ui::Image::fromRGBA(750, 350, std::move(rgba))->pngData();
        return std::string(bytes.begin(), bytes.end());
    }();

    PictureServer()
    {
        server.Get("/bomb", [this](const httplib::Request&, httplib::Response& res) { res.set_content(bomb, "image/png"); });
        server.Get("/banner", [this](const httplib::Request&, httplib::Response& res) { res.set_content(banner, "image/png"); });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::yield();
    }
    ~PictureServer()
    {
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path, int pass) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path + "?pass=" + std::to_string(pass);
    }
};

PictureServer& pictures()
{
    static PictureServer instance;
    return instance;
}

void loadPicture(benchmark::State& state, const std::string& path, bool expectRefused)
{
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    fnd::Settings::shared().data_dir = (std::filesystem::temp_directory_path() / "vardly-picture-bench").string();
    auto& loader = outside::ImageLoader::shared();
    auto& server = pictures();
    static int pass = 0;
    long peakAbove = 0;
    for (auto _ : state) {
        state.PauseTiming();
        loader.clearMemory();
        loader.clearDisk();
        vt::resetPeakMemory();
        const long idle = vt::statusKb("VmRSS:");
        state.ResumeTiming();
        bool refused = false;
        loader.loadImage(server.url(path, ++pass), [&](std::shared_ptr<ui::Image> image, const std::string&, bool) {
            refused = !image;
            if (image)
                benchmark::DoNotOptimize(image->rgba().data());
        });
        loop.settle(120);
        state.PauseTiming();
        peakAbove = std::max(peakAbove, vt::statusKb("VmHWM:") - idle);
        if (refused != expectRefused)
            state.SkipWithError(expectRefused ? "the bomb was not refused" : "the banner did not load");
        state.ResumeTiming();
    }
    state.counters["peak_above_idle_mb"] = static_cast<double>(peakAbove) / 1024;
    state.counters["bytes"] = static_cast<double>((path == "/bomb" ? server.bomb : server.banner).size());
}

void BM_PictureBombRefused(benchmark::State& state)
{
    loadPicture(state, "/bomb", true);
}
BENCHMARK(BM_PictureBombRefused)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BannerPictureLoaded(benchmark::State& state)
{
    loadPicture(state, "/banner", false);
}
BENCHMARK(BM_BannerPictureLoaded)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}

BENCHMARK_MAIN();
