// One frame of the video screen while bullet comments fly over the picture: the virtual clock
// moved on by a sixtieth of a second (the player's progress, the overlay's tick when one is due,
// the comments' animations, the next picture of the video) and the whole window drawn, as a
// phone draws it sixty times a second, into the one screen-sized buffer that is kept from frame to
// frame (as a screen keeps its own); no frame makes a new surface or copies its pixels out.
#include "BenchVideo.h"
#include "Measure.h"
#include "SignedInHost.h"
#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "activities/VDPlayAVideoViewController.h"
#include "app/AppMain.h"
#include "devserver/DevServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "player/HQMediaPlayer.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuView.h"

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double passSeconds = 10;
constexpr int passFrames = 600;   // ten seconds at sixty frames a second
constexpr int passVideoSeconds = 12;

// The comments of a busy video: `perSecond` a second over its first minute, 80 % white, the
// others coloured, each text its own (numbered by `pass`), so no width measured before serves.
fnd::Value commentListReply(int perSecond, int pass)
{
    static const char* pieces[] = { "哈", "好看", "主播", "加油", "厉害", "笑死", "前方", "高能", "awsl", "！", "这是什么神仙操作" };
    static const char* colors[] = { "ff0000", "00ff00", "fe4b83", "ffff00" };
    std::mt19937 random(static_cast<unsigned>(11 + pass));
    fnd::Value result = fnd::Value::array();
    const int count = perSecond * 60;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int k = std::uniform_int_distribution<int>(1, 5)(random); k > 0; --k)
            text += pieces[std::uniform_int_distribution<int>(0, 10)(random)];
        text += std::to_string(pass) + "-" + std::to_string(i);
        const int roll = std::uniform_int_distribution<int>(0, 9)(random);
        const double showTime = std::uniform_real_distribution<double>(0, 60)(random);
        result.push_back({ { "Id", std::to_string(1000 + i) }, { "addTime", "2016-03-03 10:00" }, { "comment", text },
                           { "nickName", "观众" }, { "userHead", "" }, { "color", roll < 8 ? "ffffff" : colors[roll - 8] },
                           { "showTime", std::to_string(showTime) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(count) }, { "isHeart", "0" },
             { "goodNum", "3" } };
}

// The app on the video screen of the activity grid's second video ("阿杰"), its comments loaded
// and the video playing; null when it could not be reached.
std::shared_ptr<VDPlayAVideoViewController> openVideo(vt::AppHarness& harness)
{
    harness.launch();
    auto& driver = harness.driver();
    bench::toTheVideoGrid(driver);
    driver.tap("阿杰");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    return std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
}

std::size_t commentsDrawn(const VDPlayAVideoViewController& screen)
{
    return screen.player && screen.player->danmakuView() ? screen.player->danmakuView()->renderer().drawArray().size() : 0;
}

// Each iteration is one frame: the clock moved on by 1/60 s and the window drawn at the phone's
// scale. A pass plays the video for ten seconds from the moment its screen is shown, every frame
// drawn from the first on, with a fresh app and comments no one has measured; the video served is
// twelve seconds long (320 x 240, as the server's sample), so it plays the whole pass. Eleven
// passes an argument. Counters: first_ms, the first frame a host sees of a pass (the median over
// the passes); slowest_other_ms, the slowest of all the other frames (the first second's
// included); median_ms, p95_ms and p99_ms over those other frames; "drawn" the comments on the
// picture (mean over all frames); "passes" the passes measured. The same as the main thread's CPU
// time: first_cpu_ms, slowest_other_cpu_ms, median_cpu_ms, p95_cpu_ms and p99_cpu_ms, which a
// busy machine moves less (they leave out the text measured ahead on a worker).
void BM_VideoScreenFrameWithComments(benchmark::State& state)
{
    const int perSecond = static_cast<int>(state.range(0));
    const double frame = 1.0 / 60;
    const auto options = signedInHostApp();
    std::unique_ptr<vt::AppHarness> harness;
    std::shared_ptr<VDPlayAVideoViewController> screen;
    int pass = 0;
    double passStart = 0;
    render::Renderer renderer;
    const ui::Size screenSize = ui::Screen::main().bounds().size;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
        static_cast<int>(std::ceil(screenSize.width * renderer.scale())), static_cast<int>(std::ceil(screenSize.height * renderer.scale())));
    cairo_t* cr = cairo_create(surface);
    std::vector<double> otherMillis, firstMillis, otherCpuMillis, firstCpuMillis;
    bool firstOfPass = true;
    double drawn = 0;
    long frames = 0;
    auto startPass = [&] {
        screen.reset();
        if (harness)
            harness->shutdown();
        harness.reset();
        ui::TextMetrics::forgetMeasuredSizes();
        outside::ImageLoader::shared().clearMemory();
        harness = std::make_unique<vt::AppHarness>(options);
        harness->server().setReplyJson("activity/commentList", commentListReply(perSecond, pass++));
        devserver::Reply video;
        video.contentType = "video/mp4";
        video.body = bench::movingVideo(320, 240, passVideoSeconds, 1);
        harness->server().setReply("video/sample.mp4", video);
        storeSignedInHost(options);
        screen = openVideo(*harness);
        if (!screen || !screen->player)
            return false;
        passStart = screen->player->player()->currentTime();
        firstOfPass = true;
        return true;
    };
    auto finish = [&] {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    };
    if (!startPass()) {
        state.SkipWithError("the video screen was not reached");
        finish();
        return;
    }
    for (auto _ : state) {
        const double cpuBegin = bench::threadSeconds();
        auto begin = std::chrono::steady_clock::now();
        harness->driver().advance(frame);
        renderer.drawWindow(*harness->driver().window(), cr);
        cairo_surface_flush(surface);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        const double ms = std::chrono::duration<double, std::milli>(end - begin).count();
        const double cpuMs = (bench::threadSeconds() - cpuBegin) * 1e3;
        (firstOfPass ? firstMillis : otherMillis).push_back(ms);
        (firstOfPass ? firstCpuMillis : otherCpuMillis).push_back(cpuMs);
        firstOfPass = false;
        ++frames;
        drawn += static_cast<double>(commentsDrawn(*screen));
        // The video's length is known only once it has loaded, which may be after the first frames.
        if (screen->player->player()->currentTime() >= passStart + passSeconds - frame / 2) {
            state.PauseTiming();
            const bool started = startPass();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the video screen was not reached");
                break;
            }
        }
    }
    finish();
    if (otherMillis.empty())
        return;
    std::sort(otherMillis.begin(), otherMillis.end());
    state.counters["first_ms"] = bench::median(firstMillis);
    state.counters["slowest_other_ms"] = otherMillis.back();
    state.counters["median_ms"] = otherMillis[otherMillis.size() / 2];
    state.counters["p95_ms"] = otherMillis[otherMillis.size() * 95 / 100];
    state.counters["p99_ms"] = otherMillis[otherMillis.size() * 99 / 100];
    std::sort(otherCpuMillis.begin(), otherCpuMillis.end());
    state.counters["first_cpu_ms"] = bench::median(firstCpuMillis);
    state.counters["slowest_other_cpu_ms"] = otherCpuMillis.back();
    state.counters["median_cpu_ms"] = otherCpuMillis[otherCpuMillis.size() / 2];
    state.counters["p95_cpu_ms"] = otherCpuMillis[otherCpuMillis.size() * 95 / 100];
    state.counters["p99_cpu_ms"] = otherCpuMillis[otherCpuMillis.size() * 99 / 100];
    state.counters["drawn"] = drawn / static_cast<double>(frames);
    state.counters["passes"] = static_cast<double>(firstMillis.size());
    screen.reset();
    harness->shutdown();
}
BENCHMARK(BM_VideoScreenFrameWithComments)->Arg(10)->Arg(100)->Iterations(passFrames * 11)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();
