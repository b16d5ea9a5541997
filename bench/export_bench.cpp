#include "platform/media/AssetExport.h"
#include "platform/media/VideoFrames.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string sampleVideo()
{
    return (fs::path(VARDLY_SOURCE_DIR) / "devserver/data/video/sample.mp4").string();
}

}

// What a host waits for between picking a video and the upload starting: the development
// server's sample video exported at the medium preset to a new MPEG-4 file, each time from the
// source file to a file that did not exist. "video_s" is the sample's length; "export_per_video_s"
// is the export's wall time per second of video (below 1 means faster than the video plays).
static void BM_ExportSampleVideoMediumQuality(benchmark::State& state)
{
    char pattern[] = "/tmp/vardly-bench-export-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const double length = media::VideoFrames::duration(sampleVideo());
    int round = 0;
    std::string encoder;
    for (auto _ : state) {
        auto exporter = std::make_shared<media::AssetExport>(sampleVideo(), media::ExportPreset::MediumQuality);
        exporter->outputPath = (dir / ("out-" + std::to_string(round++) + ".mp4")).string();
        exporter->optimizeForNetworkUse = true;
        if (exporter->exportSynchronously() != media::ExportStatus::Completed) {
            state.SkipWithError(exporter->error().c_str());
            break;
        }
        encoder = exporter->videoEncoderUsed();
        state.PauseTiming();
        fs::remove(exporter->outputPath);
        state.ResumeTiming();
    }
    state.counters["video_s"] = length;
    state.counters["export_per_video_s"] = benchmark::Counter(length * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(encoder);
    fs::remove_all(dir);
}
BENCHMARK(BM_ExportSampleVideoMediumQuality)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
