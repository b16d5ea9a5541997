// Memory and time of pictures from the server, fetched by the image loader from a server on
// loopback. Each measured load runs in a fresh process (this program started again with
// --measure), so that nothing an earlier load left in the allocator hides what this one costs;
// the server and its fixtures stay in this process and do not count.
//
//   BM_PictureBombRefused     a PNG of some tens of kilobytes declaring 20,000 × 20,000 pixels
//   BM_BannerPictureLoaded    one 750 × 350 banner picture (the floor: one small decode)
//   BM_LargePicturesIntoBanners/jpeg, /png
//                             20 different 8192 × 8192 pictures into 20 banner views of 375 × 175
//                             points (goal: peak under 48 MB above idle)
//   BM_ManyScanJpegLoaded     a valid progressive JPEG (4096 × 4096) repeating one scan 40,000
//                             times, from request to answer (capped at 150 s)
//   BM_ExitDuringDecode       the same picture: the process ends 2 s into its decode; the time
//                             from then until the process is gone (capped at 150 s)
//   BM_HostilePicture/...     one picture built to cost its decoder the most, from request to
//                             answer: progressive (colour, CMYK) and interlaced 8192 × 8192
//                             pictures of some hundred kilobytes, an interlaced header without
//                             data, 8192 × 8192 of 499 and 501 scans, and the largest grey picture
//                             the memory budget admits with the most scans the work bound lets
//                             through, and with 499 (refused on the way), the largest progressive
//                             picture that still decodes within the budget, and a PNG of 16 × 16
//                             pixels whose 16 compressed text chunks of 124 KB in all inflate to
//                             7.9 MB each
//   BM_PaddedFile/announced, /chunked
//                             a 300 × 200 JPEG padded with zeros to 31 MiB, a file just within
//                             the picture budget: what its bytes cost while they arrive, are
//                             decoded and written, its length announced or sent in chunks
//
// Counters: peak_above_idle_mb, the fresh process's peak resident size during the load minus its
// resident size just before, once the loader and the HTTP client were up; loaded, the pictures
// that arrived in their views; bytes, what the server sent; goal_mb, the most the twenty banners
// may take.
#include "ChildProcess.h"
#include "support/HandMadePictures.h"
#include "support/PictureBomb.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/HttpClient.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/JpegDecoder.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace {

constexpr int largeCount = 20;
constexpr int largeSide = 8192;
constexpr double capSeconds = 150;

std::string asText(const std::vector<uint8_t>& bytes)
{
    return { bytes.begin(), bytes.end() };
}

// Fixtures of seconds to make are kept between runs.
std::string fixture(const std::string& name, const std::function<std::vector<uint8_t>()>& make)
{
    const auto folder = std::filesystem::temp_directory_path() / "vardly-picture-bench-fixtures";
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    if (std::filesystem::exists(path)) {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }
    std::string bytes = asText(make());
    std::ofstream(path.string() + ".tmp", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(path.string() + ".tmp", path);
    return bytes;
}

struct PictureServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::map<std::string, std::string> files;

    PictureServer()
    {
        files["/bomb"] = asText(vt::pngBomb(20000, 20000));
        std::vector<uint8_t> rgba(750 * 350 * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i * 7 % 251);
        files["/banner"] = asText(ui::Image::fromRGBA(750, 350, std::move(rgba))->pngData());
        for (int i = 0; i < largeCount; ++i) {
            files["/jpeg/" + std::to_string(i)] = fixture("large-" + std::to_string(i) + ".jpg",
                                                          [i] { return vt::jpegPicture(largeSide, largeSide, i); });
            files["/png/" + std::to_string(i)] = fixture("large-" + std::to_string(i) + ".png",
                                                         [i] { return vt::pngPicture(largeSide, largeSide, i); });
        }
        files["/scans"] = fixture("scans-40000.jpg", [] { return vt::jpegWithRepeatedScan(4096, 4096, 40000); });
        files["/warm"] = asText(ui::Image::fromRGBA(1, 1, std::vector<uint8_t>(4, 255))->pngData());
        files["/hostile/progressive"] = asText(vt::progressiveJpeg(largeSide, largeSide, 3, 9));
        files["/hostile/cmyk"] = asText(vt::progressiveJpeg(largeSide, largeSide, 4, 9));
        files["/hostile/interlaced"] = asText(vt::interlacedPng(largeSide, largeSide));
        files["/hostile/header"] = asText(vt::interlacedPngHeader(largeSide, largeSide));
        files["/hostile/scans-499"] = asText(vt::progressiveJpeg(largeSide, largeSide, 3, 498));
        files["/hostile/scans-501"] = asText(vt::progressiveJpeg(largeSide, largeSide, 3, 500));
        // 2896 × 2896 grey: coefficients of 16 MB, within the budget with the pixels.
        const uint64_t blocks = uint64_t(362) * 362;
        files["/hostile/most-work"] = asText(vt::progressiveJpeg(2896, 2896, 1, int(ui::JpegDecoder::maxScanBlocks / blocks) - 1));
        files["/hostile/too-much-work"] = asText(vt::progressiveJpeg(2896, 2896, 1, 498));
        // 3500 × 3500 grey: coefficients of 24 MB, as near the budget as a picture decodes.
        files["/hostile/most-memory"] = asText(vt::progressiveJpeg(3500, 3500, 1, 9));
        files["/hostile/text-chunks"] = asText(vt::pngWithExtras(vt::PngExtra::CompressedText, 16, 7900000));
        auto padded = vt::jpegPicture(300, 200);
        padded.resize(outside::ImageLoader::pictureBudget - (size_t(1) << 20), 0);
        files["/padded/announced"] = asText(padded);
        files["/padded/chunked"] = files["/padded/announced"];
        server.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            auto found = files.find(req.path);
            if (found == files.end()) {
                res.status = 404;
                return;
            }
            const char* type = found->second.rfind("\x89PNG", 0) == 0 ? "image/png" : "image/jpeg";
            if (req.path.find("chunked") == std::string::npos) {
                res.set_content(found->second, type);
                return;
            }
            // No length announced: the client cannot know the size until the last chunk.
            const std::string* bytes = &found->second;
            res.set_chunked_content_provider(type, [bytes](size_t offset, httplib::DataSink& sink) {
                if (offset >= bytes->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(bytes->data() + offset, std::min(bytes->size() - offset, size_t(1) << 20));
            });
        });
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
    size_t bytes(const std::vector<std::string>& paths) const
    {
        size_t total = 0;
        for (const auto& path : paths)
            total += files.at(path).size();
        return total;
    }
};

PictureServer& pictures()
{
    static PictureServer instance;
    return instance;
}

struct Measured {
    bool ran = false;
    long peakAboveKb = 0;
    int loaded = 0;
    double seconds = 0;      // of the load (or, for an exit, from its start to the process gone)
};

// Starts this program again as `--measure MODE URL...`, reads its one line of figures and waits
// for it to end, killing it past the cap.
Measured measureInFreshProcess(const std::string& mode, const std::vector<std::string>& urls)
{
    std::vector<std::string> arguments { "--measure", mode };
    arguments.insert(arguments.end(), urls.begin(), urls.end());
    ChildProcess child(ChildProcess::self(), arguments);
    const auto cap = std::chrono::milliseconds(static_cast<long long>(capSeconds * 1000));
    const std::string line = child.readLine(cap * 2 + std::chrono::seconds(10)).value_or("");
    const double exitSeconds = child.wait(cap).seconds;
    Measured result;
    long peak = 0;
    int loaded = 0;
    double seconds = 0;
    if (std::sscanf(line.c_str(), "%ld %d %lf", &peak, &loaded, &seconds) == 3) {
        result.ran = true;
        result.peakAboveKb = peak;
        result.loaded = loaded;
        result.seconds = mode == "exit" ? exitSeconds : seconds;
    }
    return result;
}

// The measuring process: the loader and the HTTP client are up (as in the app) before the idle
// size is read; then the pictures are loaded into banner views and the peak is read.
int measure(const std::string& mode, const std::vector<std::string>& urls)
{
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    const auto data = std::filesystem::temp_directory_path() / ("vardly-picture-bench-" + std::to_string(getpid()));
    fnd::Settings::shared().data_dir = data.string();
    auto& loader = outside::ImageLoader::shared();
    loader.clearDisk();
    std::vector<std::shared_ptr<ui::ImageView>> views;
    // The first URL warms the client and the pool up.
    loader.loadImage(urls.front(), [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
    loop.settle(30);
    loader.clearMemory();
    vt::resetPeakMemory();
    const long idle = vt::statusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    int loaded = 0;
    for (size_t i = 1; i < urls.size(); ++i) {
        // As the home tab's banners are: an aspect fill, clipped to the view.
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 375, 175 });
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        loader.setImage(view, urls[i], nullptr, [&loaded](std::shared_ptr<ui::Image> image, const std::string&, bool) {
            if (image && !image->rgba().empty())
                ++loaded;
        });
        views.push_back(view);
    }
    if (mode == "exit") {
        // Well into the decode, the process ends as the runner does after its script.
        loop.runUntil([] { return false; }, 2.0);
        std::printf("%ld %d %f\n", vt::statusKb("VmHWM:") - idle, loaded, 0.0);
        std::fflush(stdout);
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
        return 0;
    }
    loop.settle(capSeconds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld %d %f\n", vt::statusKb("VmHWM:") - idle, loaded, seconds);
    std::fflush(stdout);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return 0;
}

void report(benchmark::State& state, const std::string& mode, const std::vector<std::string>& paths, bool expectLoaded)
{
    auto& server = pictures();
    static int pass = 0;
    long peakAbove = 0;
    int loaded = 0;
    for (auto _ : state) {
        std::vector<std::string> urls { server.url("/warm", ++pass) };
        for (const auto& path : paths)
            urls.push_back(server.url(path, pass));
        const Measured measured = measureInFreshProcess(mode, urls);
        if (!measured.ran) {
            state.SkipWithError("the measuring process gave no figures");
            return;
        }
        state.SetIterationTime(measured.seconds);
        peakAbove = std::max(peakAbove, measured.peakAboveKb);
        loaded = measured.loaded;
    }
    if (expectLoaded && loaded == 0)
        state.SkipWithError("no picture loaded");
    state.counters["peak_above_idle_mb"] = static_cast<double>(peakAbove) / 1024;
    state.counters["loaded"] = loaded;
    state.counters["bytes"] = static_cast<double>(server.bytes(paths));
}

void BM_PictureBombRefused(benchmark::State& state)
{
    report(state, "load", { "/bomb" }, false);
}
BENCHMARK(BM_PictureBombRefused)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_BannerPictureLoaded(benchmark::State& state)
{
    report(state, "load", { "/banner" }, true);
}
BENCHMARK(BM_BannerPictureLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_LargePicturesIntoBanners(benchmark::State& state, const char* format)
{
    std::vector<std::string> paths;
    for (int i = 0; i < largeCount; ++i)
        paths.push_back(std::string("/") + format + "/" + std::to_string(i));
    report(state, "load", paths, true);
    state.counters["goal_mb"] = 48;
}
BENCHMARK_CAPTURE(BM_LargePicturesIntoBanners, jpeg, "jpeg")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_LargePicturesIntoBanners, png, "png")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ManyScanJpegLoaded(benchmark::State& state)
{
    report(state, "load", { "/scans" }, false);
}
BENCHMARK(BM_ManyScanJpegLoaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ExitDuringDecode(benchmark::State& state)
{
    report(state, "exit", { "/scans" }, false);
}
BENCHMARK(BM_ExitDuringDecode)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_HostilePicture(benchmark::State& state, const char* name)
{
    report(state, "load", { std::string("/hostile/") + name }, false);
}
BENCHMARK_CAPTURE(BM_HostilePicture, progressive, "progressive")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, cmyk, "cmyk")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, interlaced, "interlaced")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, header, "header")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, scans_499, "scans-499")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, scans_501, "scans-501")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, most_work, "most-work")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, too_much_work, "too-much-work")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, most_memory, "most-memory")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_HostilePicture, text_chunks, "text-chunks")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PaddedFile(benchmark::State& state, const char* framing)
{
    report(state, "load", { std::string("/padded/") + framing }, false);
}
BENCHMARK_CAPTURE(BM_PaddedFile, announced, "announced")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_PaddedFile, chunked, "chunked")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--measure") == 0) {
        // A bound on the address space, so that a load that would take gigabytes fails in this
        // process instead of taking the machine's memory.
        if (const char* limit = std::getenv("PICTURE_BENCH_LIMIT_MB")) {
            rlimit bound { rlim_t(std::atol(limit)) << 20, rlim_t(std::atol(limit)) << 20 };
            setrlimit(RLIMIT_AS, &bound);
        }
        return measure(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
