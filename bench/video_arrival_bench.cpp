// The video screen while its video arrives, as a phone shows it: a display tick every sixtieth of
// a second of real time, each drawing the whole window at scale 2 with the app's clock moved on
// to the tick, and between ticks the main loop running what was posted to it. A frame that
// overruns its tick costs the ticks it runs into (they are not drawn).
//
// The video: 720 x 1280, 30 frames a second, 2 Mbit/s, a key frame every 2 s, its index first,
// 12 s long. Passes take turns: "arriving", sent at 1.5 times its bit rate in the server's
// pieces, and "loaded", the same video sent as fast as the connection goes (all there within the
// first ticks). Each pass is a fresh app that opens the video from the activity grid and runs
// for ten seconds from the tap.
//
// Counters, for each kind of pass (prefix a_ arriving, l_ loaded):
//   cpu_ms, p95_cpu_ms, p99_cpu_ms: the main thread's CPU time of one frame (moving the clock and
//     drawing), median and percentiles over the frames after the first second;
//   wall_ms: the same frames' median wall time;
//   drawn_pct: the ticks drawn, of all the ticks of the passes;
//   open_task_ms: the longest single piece of main-thread work (a frame, or one turn of the loop
//     between frames) in the first second after the tap, when the video opens;
//   task_ms: the same over the whole pass.
// cpu_ratio is a_cpu_ms over l_cpu_ms.
#include "BenchVideo.h"
#include "Measure.h"
#include "SignedInHost.h"
#include "activities/VDPlayAVideoViewController.h"
#include "devserver/DevServer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int videoSeconds = 12;
constexpr double passSeconds = 10;
constexpr double tick = 1.0 / 60;

const std::string& videoBytes()
{
    return bench::movingVideo(720, 1280, videoSeconds, 2);
}

struct Figures {
    std::vector<double> cpu, wall;
    long ticks = 0, drawn = 0;
    double openTask = 0, task = 0;
};

double percentile(std::vector<double> samples, int percent)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * static_cast<size_t>(percent) / 100)];
}

double millisSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// One pass; false when the video screen was not reached.
bool runPass(bool arriving, Figures& figures, render::Renderer& renderer, cairo_t* cr)
{
    const auto options = signedInHostApp();
    ui::TextMetrics::forgetMeasuredSizes();
    outside::ImageLoader::shared().clearMemory();
    auto harness = std::make_unique<vt::AppHarness>(options);
    auto& server = harness->server();
    const std::string& video = videoBytes();
    devserver::Reply reply;
    reply.contentType = "video/mp4";
    reply.body = video;
    server.setReply("video/sample.mp4", reply);
    if (arriving) {
        const double bytesPerSecond = 1.5 * static_cast<double>(video.size()) / videoSeconds;
        server.setDelivery("video/sample.mp4", { static_cast<size_t>(bytesPerSecond), -1, -1 });
    }
    storeSignedInHost(options);
    harness->launch();
    auto& driver = harness->driver();
    bench::toTheVideoGrid(driver);

    auto& loop = fnd::RunLoop::main();
    const auto begin = Clock::now();
    driver.tap("阿杰");
    double longest = millisSince(begin);
    figures.openTask = std::max(figures.openTask, longest);
    long lastTick = 0;
    const long ticks = static_cast<long>(passSeconds / tick);
    for (;;) {
        // The main loop between ticks: whatever was posted, each turn timed.
        long due = static_cast<long>(std::floor(std::chrono::duration<double>(Clock::now() - begin).count() / tick));
        while (due <= lastTick) {
            const auto turn = Clock::now();
            const bool ran = loop.runOnce();
            const double ms = millisSince(turn);
            longest = std::max(longest, ms);
            if (std::chrono::duration<double>(turn - begin).count() < 1)
                figures.openTask = std::max(figures.openTask, ms);
            if (!ran)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            due = static_cast<long>(std::floor(std::chrono::duration<double>(Clock::now() - begin).count() / tick));
        }
        if (due > ticks)
            break;
        // The frame of tick `due`: the ticks in between were missed.
        const double cpuBegin = bench::threadSeconds();
        const auto frameBegin = Clock::now();
        driver.advance(static_cast<double>(due - lastTick) * tick);
        renderer.drawWindow(*driver.window(), cr);
        cairo_surface_flush(cairo_get_target(cr));
        const double ms = millisSince(frameBegin);
        const double cpuMs = (bench::threadSeconds() - cpuBegin) * 1e3;
        lastTick = due;
        ++figures.drawn;
        longest = std::max(longest, ms);
        const double since = std::chrono::duration<double>(frameBegin - begin).count();
        if (since < 1) {
            figures.openTask = std::max(figures.openTask, ms);
        } else {
            figures.cpu.push_back(cpuMs);
            figures.wall.push_back(ms);
        }
    }
    figures.ticks += ticks;
    figures.task = std::max(figures.task, longest);
    const bool reached = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top()) != nullptr;
    harness->shutdown();
    return reached;
}

void BM_VideoScreenWhileTheVideoArrives(benchmark::State& state)
{
    if (videoBytes().empty()) {
        state.SkipWithError("the video could not be made");
        return;
    }
    render::Renderer renderer;
    const ui::Size screenSize = ui::Screen::main().bounds().size;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
        static_cast<int>(std::ceil(screenSize.width * renderer.scale())), static_cast<int>(std::ceil(screenSize.height * renderer.scale())));
    cairo_t* cr = cairo_create(surface);
    Figures arriving, loaded;
    int round = 0;
    for (auto _ : state) {
        // In turns, the order changed every round.
        const bool arrivingFirst = round++ % 2 == 0;
        for (int i = 0; i < 2; ++i) {
            const bool isArriving = (i == 0) == arrivingFirst;
            if (!runPass(isArriving, isArriving ? arriving : loaded, renderer, cr)) {
                state.SkipWithError("the video screen was not reached");
                break;
            }
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    for (const auto& [prefix, f] : { std::pair<const char*, const Figures*> { "a_", &arriving }, { "l_", &loaded } }) {
        const std::string p = prefix;
        state.counters[p + "cpu_ms"] = bench::median(f->cpu);
        state.counters[p + "p95_cpu_ms"] = percentile(f->cpu, 95);
        state.counters[p + "p99_cpu_ms"] = percentile(f->cpu, 99);
        state.counters[p + "wall_ms"] = bench::median(f->wall);
        state.counters[p + "drawn_pct"] = f->ticks ? 100.0 * static_cast<double>(f->drawn) / static_cast<double>(f->ticks) : 0;
        state.counters[p + "open_task_ms"] = f->openTask;
        state.counters[p + "task_ms"] = f->task;
    }
    const double loadedCpu = bench::median(loaded.cpu);
    state.counters["cpu_ratio"] = loadedCpu > 0 ? bench::median(arriving.cpu) / loadedCpu : 0;
}
BENCHMARK(BM_VideoScreenWhileTheVideoArrives)->Iterations(3)->Unit(benchmark::kSecond);

}

BENCHMARK_MAIN();
