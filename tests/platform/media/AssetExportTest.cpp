#include "support/TestVideo.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/media/AssetExport.h"
#include "platform/media/VideoFrames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using media::AssetExport;
using media::ExportPreset;
using media::ExportStatus;

namespace {

class AssetExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vardly-export-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::shared_ptr<AssetExport> exporter(const std::string& source, const std::string& output,
        ExportPreset preset = ExportPreset::MediumQuality)
    {
        auto job = std::make_shared<AssetExport>(source, preset);
        job->outputPath = output;
        return job;
    }

    static std::string sampleVideo() { return fs::path(VARDLY_SOURCE_DIR) / "devserver/data/video/sample.mp4"; }

    fs::path dir;
};

}

TEST_F(AssetExportTest, SampleVideoBecomesAnMpeg4FileFFmpegOpens)
{
    auto job = exporter(sampleVideo(), path("out.mp4"));
    job->optimizeForNetworkUse = true;
    ASSERT_EQ(job->exportSynchronously(), ExportStatus::Completed) << job->error();
    EXPECT_EQ(job->status(), ExportStatus::Completed);

    auto source = testvideo::probe(sampleVideo());
    auto out = testvideo::probe(path("out.mp4"));
    ASSERT_TRUE(out.opened);
    EXPECT_NE(out.container.find("mp4"), std::string::npos) << out.container;
    EXPECT_EQ(out.majorBrand, "isom");
    EXPECT_TRUE(out.firstPictureDecodes);
    EXPECT_EQ(out.videoCodec, job->videoEncoderUsed() == "libx264" ? "h264" : "mpeg4");
    EXPECT_NEAR(out.duration, source.duration, 0.2);
    EXPECT_TRUE(out.indexFirst) << "optimised for network use: the index leads";
}

TEST_F(AssetExportTest, MediumPresetFitsThePictureAndKeepsTheSound)
{
    struct Case {
        int width, height;
        int outWidth, outHeight;
    } cases[] = {
        { 1280, 720, 480, 270 },   // wide: the long side to 480
        { 720, 1280, 270, 480 },   // tall: the long side to 480
        { 640, 480, 480, 360 },    // 4:3 fills the box
        { 160, 120, 160, 120 },    // small: never enlarged
    };
    for (const auto& c : cases) {
        std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_TRUE(testvideo::writeWithSound(path(name + ".mp4"), c.width, c.height, 10, 10)) << name;
        auto job = exporter(path(name + ".mp4"), path(name + "-out.mp4"));
        ASSERT_EQ(job->exportSynchronously(), ExportStatus::Completed) << name << ": " << job->error();
        auto out = testvideo::probe(path(name + "-out.mp4"));
        EXPECT_EQ(out.width, c.outWidth) << name;
        EXPECT_EQ(out.height, c.outHeight) << name;
        EXPECT_EQ(out.audioCodec, "aac") << name;
        EXPECT_NEAR(out.duration, 1.0, 0.15) << name;
        EXPECT_FALSE(out.indexFirst) << name << ": not asked to optimise for the network";
    }
}

TEST_F(AssetExportTest, PortraitRecordingStaysUpright)
{
    ASSERT_TRUE(testvideo::write(path("portrait.mp4"), 64, 32, 5, 10, 90));
    auto job = exporter(path("portrait.mp4"), path("out.mp4"));
    ASSERT_EQ(job->exportSynchronously(), ExportStatus::Completed) << job->error();
    auto out = testvideo::probe(path("out.mp4"));
    EXPECT_EQ(out.rotation, testvideo::probe(path("portrait.mp4")).rotation);
    auto frame = media::VideoFrames::firstFrame(path("out.mp4"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 32);
    EXPECT_EQ(frame->pixelHeight(), 64);
}

TEST_F(AssetExportTest, WithoutTheH264EncoderTheMpeg4OneIsUsed)
{
    ASSERT_TRUE(testvideo::write(path("in.mp4"), 96, 64, 10, 10));
    auto job = exporter(path("in.mp4"), path("out.mp4"));
    job->videoEncoders = { "no-such-encoder", "mpeg4" };
    ASSERT_EQ(job->exportSynchronously(), ExportStatus::Completed) << job->error();
    EXPECT_EQ(job->videoEncoderUsed(), "mpeg4");
    auto out = testvideo::probe(path("out.mp4"));
    EXPECT_EQ(out.videoCodec, "mpeg4");
    EXPECT_TRUE(out.firstPictureDecodes);
}

TEST_F(AssetExportTest, FailuresLeaveNoOutputAndNeverOverwrite)
{
    ASSERT_TRUE(testvideo::write(path("in.mp4"), 96, 64, 10, 10));
    std::ofstream(path("notes.txt")) << "not a video";
    std::ofstream(path("taken.mp4")) << "keep me";
    fs::create_symlink(path("elsewhere.mp4"), path("link.mp4"));
    struct Case {
        const char* name;
        std::string source;
        std::string output;
        std::vector<std::string> encoders;
    } cases[] = {
        { "not media", path("notes.txt"), path("a.mp4"), {} },
        { "missing source", path("gone.mp4"), path("b.mp4"), {} },
        { "no folder for the output", path("in.mp4"), path("no/such/dir/c.mp4"), {} },
        { "no usable encoder", path("in.mp4"), path("d.mp4"), { "no-such-encoder" } },
        { "output exists", path("in.mp4"), path("taken.mp4"), {} },
        { "a link to nothing yet under the output's name", path("in.mp4"), path("link.mp4"), {} },
        { "no output path", path("in.mp4"), "", {} },
    };
    for (const auto& c : cases) {
        auto job = exporter(c.source, c.output);
        if (!c.encoders.empty())
            job->videoEncoders = c.encoders;
        EXPECT_EQ(job->exportSynchronously(), ExportStatus::Failed) << c.name;
        EXPECT_FALSE(job->error().empty()) << c.name;
        if (c.output != path("taken.mp4") && !c.output.empty()) {
            EXPECT_FALSE(fs::exists(c.output)) << c.name;
        }
    }
    std::ifstream kept(path("taken.mp4"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
    EXPECT_FALSE(fs::exists(path("elsewhere.mp4"))) << "nothing written where the link points";
    EXPECT_TRUE(fs::is_symlink(path("link.mp4")));
}

TEST_F(AssetExportTest, CompatiblePresetsNeedADecodableVideo)
{
    ASSERT_TRUE(testvideo::write(path("in.mp4"), 96, 64, 3, 10));
    std::ofstream(path("notes.txt")) << "not a video";
    EXPECT_EQ(AssetExport::compatiblePresets(path("in.mp4")).size(), 3u);
    EXPECT_EQ(AssetExport::compatiblePresets("file://" + path("in.mp4")).size(), 3u);
    EXPECT_TRUE(AssetExport::compatiblePresets(path("notes.txt")).empty());
    EXPECT_TRUE(AssetExport::compatiblePresets(path("gone.mp4")).empty());
    EXPECT_TRUE(AssetExport::compatiblePresets("http://127.0.0.1:1/in.mp4").empty());
}

TEST_F(AssetExportTest, CancelledExportEndsCancelledAndRemovesItsFile)
{
    ASSERT_TRUE(testvideo::write(path("in.mp4"), 96, 64, 10, 10));
    auto early = exporter(path("in.mp4"), path("early.mp4"));
    early->cancelExport();
    EXPECT_EQ(early->exportSynchronously(), ExportStatus::Cancelled);
    EXPECT_FALSE(fs::exists(path("early.mp4")));

    // Long enough that the cancel lands while frames are still being encoded.
    ASSERT_TRUE(testvideo::write(path("long.mp4"), 320, 240, 3000, 25));
    auto job = exporter(path("long.mp4"), path("late.mp4"));
    std::atomic<bool> sawFile = false;
    std::thread canceller([&] {
        for (int i = 0; i < 20000 && !fs::exists(path("late.mp4")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawFile = fs::exists(path("late.mp4"));
        job->cancelExport();
    });
    ExportStatus status = job->exportSynchronously();
    canceller.join();
    ASSERT_TRUE(sawFile);
    EXPECT_EQ(status, ExportStatus::Cancelled);
    EXPECT_FALSE(fs::exists(path("late.mp4")));
}

TEST_F(AssetExportTest, AsynchronousExportCompletesOnTheMainLoop)
{
    fnd::RunLoop::main().adoptCurrentThread();
    ASSERT_TRUE(testvideo::write(path("in.mp4"), 96, 64, 10, 10));
    auto job = exporter(path("in.mp4"), path("out.mp4"));
    bool done = false;
    bool onMain = false;
    ExportStatus seen = ExportStatus::Waiting;
    job->exportAsynchronously([&] {
        done = true;
        onMain = fnd::RunLoop::main().isMainThread();
        seen = job->status();
    });
    ASSERT_TRUE(fnd::RunLoop::main().settle(60));
    EXPECT_TRUE(done);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(seen, ExportStatus::Completed);
    // A second start does nothing.
    EXPECT_EQ(job->exportSynchronously(), ExportStatus::Completed);
}
