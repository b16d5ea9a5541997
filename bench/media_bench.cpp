// The video view's hot paths: probing a video, the picture at a play time (what a drawn screen
// shows), and one second of play under a long list of bullet comments.

#include "platform/foundation/RunLoop.h"
#include "platform/media/MediaModule.h"
#include "platform/media/VideoCodecs.h"
#include "player/HQMediaPlayer.h"
#include "platform/ui/TextMetrics.h"
#include "player/danmaku/DanmakuSource.h"
#include "support/TestVideo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string& sampleVideo()
{
    static const std::string path = std::string(VARDLY_SOURCE_DIR) + "/devserver/data/video/sample.mp4";
    return path;
}

// A 720p video of 20 s at 30 frames a second with a key frame every second, as a phone records.
const std::string& video720p()
{
    static const std::string path = [] {
        std::string file = (fs::temp_directory_path() / "vardly-bench-720p.mp4").string();
        if (!testvideo::writeMoving(file, 1280, 720, 600, 30, 30))
            std::abort();
        return file;
    }();
    return path;
}

void BM_ModuleLoad(benchmark::State& state)
{
    // The first use in a process loads the module and FFmpeg with it; only once, so one round.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(media::VideoCodecs::shared());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ModuleLoad)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Probe(benchmark::State& state)
{
    const std::string& path = state.range(0) ? video720p() : sampleVideo();
    auto* codecs = media::VideoCodecs::shared();
    for (auto _ : state) {
        media::FileByteSource bytes(path);
        auto probe = codecs->probe(bytes);
        if (!probe.isVideo)
            state.SkipWithError("not a video");
        benchmark::DoNotOptimize(probe.duration);
    }
    state.SetLabel(state.range(0) ? "720p 20 s" : "sample");
}
BENCHMARK(BM_Probe)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The picture at a random time: a seek to the key frame before it and decoding up to it, then the
// conversion to RGBA, on a reader that stays open (as a playing item keeps one).
void BM_FrameAtRandomTime(benchmark::State& state)
{
    auto* codecs = media::VideoCodecs::shared();
    auto bytes = std::make_shared<media::FileByteSource>(video720p());
    auto reader = codecs->openFrames(bytes);
    const double length = codecs->probe(*bytes).duration;
    std::mt19937 random(11);
    for (auto _ : state) {
        const double at = std::uniform_real_distribution<double>(0, length)(random);
        auto picture = reader->frameAt(at);
        if (picture.empty())
            state.SkipWithError("no picture");
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}
BENCHMARK(BM_FrameAtRandomTime)->Unit(benchmark::kMillisecond);

// The picture a second later than the last one, as successive screens of a playing video ask.
void BM_FrameOneSecondOn(benchmark::State& state)
{
    auto* codecs = media::VideoCodecs::shared();
    auto bytes = std::make_shared<media::FileByteSource>(video720p());
    auto reader = codecs->openFrames(bytes);
    double at = 0;
    for (auto _ : state) {
        at += 1.0;
        if (at > 19)
            at = 0.5;
        auto picture = reader->frameAt(at);
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}
BENCHMARK(BM_FrameOneSecondOn)->Unit(benchmark::kMillisecond);

// Opening a file and its first picture: what the first drawn screen of a video costs.
void BM_OpenAndFirstFrame(benchmark::State& state)
{
    auto* codecs = media::VideoCodecs::shared();
    for (auto _ : state) {
        auto reader = codecs->openFrames(std::make_shared<media::FileByteSource>(video720p()));
        auto picture = reader->frameAt(0);
        benchmark::DoNotOptimize(picture.rgba.data());
    }
}
BENCHMARK(BM_OpenAndFirstFrame)->Unit(benchmark::kMillisecond);

// 10^5 comments of which the first 2,000 fall within the 20 s of the video, each text its own
// (numbered by pass and comment), so that no width measured in one pass serves another.
std::vector<std::shared_ptr<DanmakuSource>> freshSources(int pass)
{
    static const char* pieces[] = { "哈", "好看", "主播", "加油", "厉害", "笑死", "前方", "高能", "awsl", "！" };
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    std::mt19937 random(static_cast<unsigned>(5 + pass));
    const long count = 100000;
    sources.reserve(count);
    for (long i = 0; i < count; ++i) {
        long ms = i < 2000 ? std::uniform_int_distribution<long>(0, 20 * 1000)(random)
                           : std::uniform_int_distribution<long>(20 * 1000, 1000 * 1000)(random);
        std::string text;
        for (int k = std::uniform_int_distribution<int>(1, 4)(random); k > 0; --k)
            text += pieces[std::uniform_int_distribution<int>(0, 9)(random)];
        text += std::to_string(pass) + "-" + std::to_string(i);
        sources.push_back(DanmakuSource::createWithP(std::to_string(ms) + ",0,0,ffffff," + std::to_string(i), std::move(text)));
    }
    return sources;
}

// One progress update of a playing video view whose overlay holds 10^5 prepared comments: the
// periodic observer's block (slider, labels, the comments' clock), timed alone, and one second
// of play (that update and the overlay's two ticks) on the virtual clock. The play time stays
// within the video: at its end the video goes back to its start with a new list of comments and
// every text width forgotten, so each pass draws comments never measured, as a user sees them.
void BM_ProgressUpdate(benchmark::State& state)
{
    auto& loop = fnd::RunLoop::main();
    loop.setClock(std::make_shared<fnd::VirtualClock>());
    auto view = HQMediaPlayer::create({ 0, 0, 375, 375 });
    auto overlay = view->danmakuView();
    overlay->setBackgroundForTesting([](DanmakuView::Job job) { job()(); });
    int pass = 0;
    overlay->prepareDanmakuSources(freshSources(pass));
    view->setVideoURL("file://" + video720p());
    loop.settle(30);
    const bool wholeSecond = state.range(0) == 1;
    double t = 1;
    for (auto _ : state) {
        if (wholeSecond) {
            loop.advance(1.0);
        } else {
            t += 1;
            view->progressUpdate(t);
        }
        if ((wholeSecond ? view->player()->currentTime() : t) > 18) {
            state.PauseTiming();
            ui::TextMetrics::forgetMeasuredSizes();
            overlay->prepareDanmakuSources(freshSources(++pass));
            view->player()->seekTo(0);
            t = 1;
            loop.settle(5);
            state.ResumeTiming();
        }
    }
    state.SetLabel(wholeSecond ? "one second of play" : "observer block alone");
    state.counters["passes"] = pass + 1;
}
BENCHMARK(BM_ProgressUpdate)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
