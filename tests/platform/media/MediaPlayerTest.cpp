/*
 * Tests the media player against a development server and a clock the tests move with advance. The
 * tests cover module loading, how many seconds a byte count covers, playback of a file URL,
 * failure on things that are not videos, downloading an HTTP video into an unnamed temporary file,
 * and the buffer when delivery is held back or cut off. Each PlayerTest starts the server and
 * makes a temporary folder. A test builds a player or item from a URL, settles the main run loop
 * until loading ends, then moves the clock and checks time, status and notifications. A Recorder
 * logs an item's property changes so that a test can count them.
 */
#include "devserver/DevServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaLoader.h"
#include "platform/media/MediaModule.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerLayer.h"
#include "platform/media/VideoCodecs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "support/TestVideo.h"

#include "../ui/CoreUiFixture.h"

#include <gtest/gtest.h>

#include "platform/foundation/TemporaryDirectory.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace {

// Relative to the server's data folder; sampleUrl fetches it over HTTP, while sampleDuration and
// sampleSize read the same file on disk to give the expected values.
const char* samplePath = "video/sample.mp4";

// The player on a virtual clock, against the development server.
class PlayerTest : public CoreUiTest {
protected:
    void SetUp() override
    {
        CoreUiTest::SetUp();
        server.start();
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/vardly-player-XXXXXX";
        // An ASSERT here returns from SetUp early and leaves dir empty.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // A delivery that a test held back is let go before the server stops.
        server.releaseHeld();
        server.stop();
        fs::remove_all(dir);
        CoreUiTest::TearDown();
    }
    std::string sampleUrl() const { return server.url() + "/" + samplePath; }
    // Probes the file straight from disk, not through the download, so the item's reported
    // duration has an independent value to match.
    double sampleDuration()
    {
        media::FileByteSource bytes(server.dataDir() + "/" + samplePath);
        return media::VideoCodecs::shared()->probe(bytes).duration;
    }
    int64_t sampleSize() { return static_cast<int64_t>(fs::file_size(server.dataDir() + "/" + samplePath)); }
    // True only if the main loop had nothing left to do within the limit of 10; tests assert on it
    // so that a hang fails instead of passing silently.
    bool settle() { return fnd::RunLoop::main().settle(10); }
    bool waitFor(const std::function<bool()>& done) { return fnd::RunLoop::main().runUntil(done, 10); }

    // Records every change of the item's observed properties, in order.
    struct Recorder {
        // One entry per notification: the key alone, or for the two buffer flags the key with "=1"
        // or "=0" for the value read at that moment, such as "playbackBufferEmpty=1".
        std::vector<std::string> changes;
        std::vector<fnd::NotificationCenter::Token> tokens;
        void watch(media::PlayerItem& item)
        {
            for (const char* key : { "status", "duration", "loadedTimeRanges", "playbackBufferEmpty", "playbackLikelyToKeepUp" })
                tokens.push_back(item.addObserver(key, [this](media::PlayerItem& it, const std::string& k) {
                    std::string value;
                    if (k == "playbackBufferEmpty")
                        value = it.isPlaybackBufferEmpty() ? "=1" : "=0";
                    else if (k == "playbackLikelyToKeepUp")
                        value = it.isPlaybackLikelyToKeepUp() ? "=1" : "=0";
                    changes.push_back(k + value);
                }));
        }
        // Counts exact matches, so "status" and "playbackBufferEmpty=1" are counted apart from one
        // another.
        size_t count(const std::string& change) const { return static_cast<size_t>(std::count(changes.begin(), changes.end(), change)); }
    };

    devserver::DevServer server;
    fs::path dir;
};

}

TEST(MediaModule, LoadsOnFirstUseAndAnswersOnlyItsEntries)
{
    // shared() loads the module on first use; if it gives null, the module's load error becomes
    // the failure message.
    ASSERT_NE(media::VideoCodecs::shared(), nullptr) << media::MediaModule::loadError();
    EXPECT_TRUE(media::MediaModule::isLoaded());
    // Looking up a name the module lacks gives null instead of failing.
    EXPECT_EQ(media::MediaModule::entry<void>("vardly_media_no_such_entry"), nullptr);
    // A failed look-up does not spoil the entries that exist.
    EXPECT_EQ(media::VideoCodecs::shared(), media::VideoCodecs::shared());
}

TEST(MediaLoader, CoveredTimeFollowsTheIndexOfEveryStream)
{
    media::VideoProbe probe;
    probe.duration = 3;
    // Each entry is a time and the byte offset where that stream's data for it starts.
    probe.streams = {
        { { 0, 100 }, { 1, 200 }, { 2, 300 } },     // video
        { { 0, 150 }, { 1.5, 250 }, { 2.5, 400 } }, // audio, interleaved
    };
    struct Case {
        int64_t bytes;
        double seconds;
    } cases[] = { { 0, 0 }, { 99, 0 }, { 150, 1 }, { 250, 2 }, { 300, 2.5 }, { 399, 2.5 }, { 400, 3 }, { 5000, 3 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(media::MediaLoader::secondsCovered(probe, c.bytes), c.seconds) << c.bytes;
    // With no streams, nothing is covered, however many bytes have come.
    EXPECT_EQ(media::MediaLoader::secondsCovered(media::VideoProbe {}, 1000), 0);
}

TEST_F(PlayerTest, AFileUrlIsProbedAndPlaysToItsEndOnTheClock)
{
    const std::string path = (dir / "clip.mp4").string();
    ASSERT_TRUE(testvideo::write(path, 64, 48, 30, 10));   // 3 s
    auto player = media::Player::withURL("file://" + path);
    auto item = player->currentItem();
    Recorder recorder;
    recorder.watch(*item);
    // Loading runs on the loop, so right after withURL the status is still Unknown and the
    // duration is NaN.
    EXPECT_EQ(item->status(), media::PlayerItemStatus::Unknown);
    EXPECT_TRUE(std::isnan(item->duration()));
    ASSERT_TRUE(settle());
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay) << item->error();
    EXPECT_NEAR(item->duration(), 3.0, 0.11);
    ASSERT_EQ(item->loadedTimeRanges().size(), 1u);
    // A local file is whole at once, so its one loaded range reaches the full duration.
    EXPECT_NEAR(item->loadedEnd(), item->duration(), 1e-9);
    EXPECT_EQ(item->presentationWidth(), 64);
    // Exactly one status change (to ReadyToPlay) and one turn of keep-up to true.
    EXPECT_EQ(recorder.count("status"), 1u);
    EXPECT_EQ(recorder.count("playbackLikelyToKeepUp=1"), 1u);

    std::vector<double> ticks;
    auto observer = player->addPeriodicTimeObserver(1.0, [&](double t) { ticks.push_back(t); });
    int ends = 0;
    auto endToken = fnd::NotificationCenter::defaultCenter().addObserver(media::PlayerItem::didPlayToEndTimeNotification,
        [&](const fnd::Notification& note) {
            // The pointer form of any_cast gives null for a notification whose object is of
            // another type; comparing with item counts only this item's end.
            auto ended = std::any_cast<std::shared_ptr<media::PlayerItem>>(&note.object);
            if (ended && *ended == item)
                ++ends;
        });
    // Moving the clock before play leaves the time at 0.
    advance(5);
    EXPECT_EQ(player->currentTime(), 0) << "nothing moves before play";
    player->play();
    advance(1.25);
    EXPECT_NEAR(player->currentTime(), 1.25, 1e-9);
    player->pause();
    advance(1);
    EXPECT_NEAR(player->currentTime(), 1.25, 1e-9);
    player->play();
    // Ten seconds runs well past the end: the time must stop at the duration, the rate drop to 0
    // and the end be announced once.
    advance(10);
    EXPECT_NEAR(player->currentTime(), item->duration(), 1e-9);
    EXPECT_EQ(player->rate(), 0) << "play stops at the end";
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    EXPECT_FALSE(ticks.empty());

    // Seeking moves the time and completes on the loop; a seek taken over reports false.
    std::vector<bool> finished;
    player->seekTo(1.5, [&](bool done) { finished.push_back(done); });
    // The second seek takes over the first before the loop runs, so the first handler gets false
    // and the second gets true.
    player->seekTo(0.5, [&](bool done) { finished.push_back(done); });
    settle();
    EXPECT_EQ(finished, (std::vector<bool> { false, true }));
    EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);
    player->seekTo(99);
    settle();
    EXPECT_NEAR(player->currentTime(), item->duration(), 1e-9) << "clamped to the length";

    // Dropping the observer or the player stops the calls.
    observer.remove();
    const size_t seen = ticks.size();
    player->seekTo(0);
    player->play();
    advance(2);
    EXPECT_EQ(ticks.size(), seen);
    auto again = player->addPeriodicTimeObserver(1.0, [&](double t) { ticks.push_back(t); });
    // Dropping the player deactivates the observer it returned, even though the token is still
    // held.
    player.reset();
    advance(3);
    EXPECT_EQ(ticks.size(), seen);
    EXPECT_FALSE(again.isActive());
}

TEST_F(PlayerTest, WhatIsNotAVideoEndsFailed)
{
    std::ofstream(dir / "page.mp4") << "<html><body>not a video</body></html>";
    // A FIFO with no writer would block a plain open for reading; settle returning true shows the
    // load does not wait on it for good.
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    const std::string urls[] = {
        "file://" + (dir / "page.mp4").string(),
        "file://" + (dir / "pipe.mp4").string(),   // nothing ever written into it
        "file://" + (dir / "missing.mp4").string(),
        server.url() + "/h5/missing.mp4",          // 404
        server.url() + "/user/memberlogin?x=1",     // a JSON reply
        "",
        "ftp://127.0.0.1/video.mp4",
        "/a/plain/path.mp4",
    };
    for (const auto& url : urls) {
        auto item = media::PlayerItem::withURL(url);
        Recorder recorder;
        recorder.watch(*item);
        ASSERT_TRUE(settle()) << url;
        EXPECT_EQ(item->status(), media::PlayerItemStatus::Failed) << url;
        EXPECT_FALSE(item->error().empty()) << url;
        // A failed item reports its status once and never duration, ranges or buffer flags.
        EXPECT_EQ(recorder.changes, std::vector<std::string> { "status" }) << url;
    }
}

TEST_F(PlayerTest, AnHttpVideoIsDownloadedAndItsPictureDrawn)
{
    auto player = media::Player::withURL(sampleUrl());
    ASSERT_TRUE(settle());
    auto item = player->currentItem();
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay) << item->error();
    EXPECT_TRUE(item->isFullyLoaded());
    EXPECT_NEAR(item->duration(), sampleDuration(), 1e-9);
    EXPECT_EQ(item->loadProgress().bytes, sampleSize());

    auto view = std::make_shared<ui::View>(ui::Rect { 0, 0, 160, 90 });
    // Green, so that any background showing through the video is easy to spot at 228.
    view->setBackgroundColor(ui::Color::rgba(0, 1, 0, 1));
    auto layer = media::PlayerLayer::withPlayer(player);
    layer->frame = view->bounds();
    layer->videoGravity = media::VideoGravity::ResizeAspectFill;
    view->layer()->insertSublayer(layer, 0);
    render::Renderer renderer(1);
    auto image = renderer.imageOfView(*view);
    ASSERT_TRUE(image);
    // The picture covers the view: no green background shows in the middle.
    const uint8_t* middle = &image->rgba()[(static_cast<size_t>(45) * image->pixelWidth() + 80) * 4];
    EXPECT_FALSE(middle[0] < 40 && middle[1] > 200 && middle[2] < 40);
}

namespace {

// The files this process holds open that have no name any more, with their sizes.
std::map<std::string, int64_t> openUnnamedFiles()
{
    std::map<std::string, int64_t> files;
    // Each entry links to what the descriptor has open; on Linux the target of an unlinked file
    // ends in " (deleted)".
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        fs::path target = fs::read_symlink(entry.path(), error);
        const std::string name = target.string();
        const std::string mark = " (deleted)";
        // Names shorter than the mark are skipped first, so the offset given to compare cannot
        // wrap around.
        if (error || name.size() < mark.size() || name.compare(name.size() - mark.size(), mark.size(), mark) != 0)
            continue;
        struct stat info {};
        // stat on the descriptor's link reaches the open file itself, so its size is known even
        // though it has no name.
        if (::stat(entry.path().c_str(), &info) == 0)
            files[name] = info.st_size;
    }
    return files;
}

}

TEST_F(PlayerTest, ADownloadIsKeptInAFileWithoutANameNotInMemory)
{
    // Taken first, so unnamed files the process already held are not counted as the download's.
    const auto before = openUnnamedFiles();
    auto loader = std::make_unique<media::MediaLoader>(sampleUrl(), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(loader->progress().finished) << loader->progress().error;
    std::vector<std::pair<std::string, int64_t>> kept;
    for (const auto& [name, size] : openUnnamedFiles()) {
        if (!before.count(name))
            kept.emplace_back(name, size);
    }
    ASSERT_EQ(kept.size(), 1u) << "one file holds the download";
    EXPECT_EQ(kept[0].second, sampleSize());
    // canonical because /proc reports resolved paths; the map key still ends in " (deleted)", but
    // its parent is the folder.
    EXPECT_EQ(fs::path(kept[0].first).parent_path(), fs::canonical(fnd::temporaryDirectory()));

    // What the player reads is the file the server sent.
    std::ifstream in(server.dataDir() + "/" + samplePath, std::ios::binary);
    std::string served((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string read(served.size(), '\0');
    auto bytes = loader->bytes();
    ASSERT_EQ(bytes->readAt(0, reinterpret_cast<uint8_t*>(read.data()), read.size()), served.size());
    EXPECT_EQ(read, served);
    // A read starting at the end gives 0 bytes.
    EXPECT_EQ(bytes->readAt(static_cast<int64_t>(served.size()), reinterpret_cast<uint8_t*>(read.data()), 1), 0u);

    bytes.reset();
    loader.reset();
    // Compared only after both the byte source and the loader are dropped.
    EXPECT_EQ(openUnnamedFiles(), before) << "the file goes with the loader";
}

TEST(MediaLoader, ARedirectNeverLeavesASecureConnectionForAPlainOne)
{
    const std::pair<const char*, const char*> cases[] = {
        { "https://cdn.example.com/v.mp4", "https" },
        { "http://cdn.example.com/v.mp4", "http,https" },
    };
    for (const auto& [url, protocols] : cases)
        EXPECT_STREQ(media::MediaLoader::redirectProtocols(url), protocols) << url;
}

TEST_F(PlayerTest, TheBufferRunsEmptyAtTheEndOfTheDataAndFillsAgain)
{
    const int64_t half = sampleSize() / 2;
    // Delivery stops after half the bytes until releaseHeld at 329.
    server.setDelivery(samplePath, { 0, half, -1 });
    auto player = media::Player::withURL(sampleUrl());
    auto item = player->currentItem();
    Recorder recorder;
    recorder.watch(*item);
    // What an observer of the buffer reads of the player: whether the picture moves on.
    std::vector<media::TimeControlStatus> whenKeepingUp;
    // Reads timeControlStatus when keep-up turns true, to check at 334 that the player already
    // shows Playing when its observers are told.
    auto keepUp = item->addObserver("playbackLikelyToKeepUp", [&](media::PlayerItem& it, const std::string&) {
        if (it.isPlaybackLikelyToKeepUp())
            whenKeepingUp.push_back(player->timeControlStatus());
    });
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::Paused);
    player->play();
    // play before the item is ready waits rather than playing.
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::WaitingToPlayAtSpecifiedRate) << "not ready yet";
    ASSERT_TRUE(waitFor([&] { return item->loadProgress().bytes >= half; }));
    ASSERT_TRUE(waitFor([&] { return item->status() == media::PlayerItemStatus::ReadyToPlay; }));
    const double loaded = item->loadedEnd();
    ASSERT_GT(loaded, 0);
    ASSERT_LT(loaded, item->duration());
    EXPECT_FALSE(item->isFullyLoaded());

    // Past the duration: the time must stop at the end of what has arrived.
    advance(item->duration() + 1);
    EXPECT_NEAR(player->currentTime(), loaded, 1e-9) << "play waits at the end of the data";
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    EXPECT_FALSE(item->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(recorder.count("playbackBufferEmpty=1"), 1u);
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::WaitingToPlayAtSpecifiedRate);
    // Pausing while waiting gives Paused; playing again waits again.
    player->pause();
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::Paused);
    player->play();
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::WaitingToPlayAtSpecifiedRate)
        << "told to play, it still waits for data";

    // Cleared so that only the turn that follows the release is counted.
    whenKeepingUp.clear();
    server.releaseHeld();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(item->isFullyLoaded());
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    EXPECT_EQ(whenKeepingUp, std::vector<media::TimeControlStatus> { media::TimeControlStatus::Playing })
        << "the data has come: the player plays on, also as its observers hear of it";
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::Playing);
    advance(item->duration());
    EXPECT_NEAR(player->currentTime(), item->duration(), 1e-9) << "play went on by itself";
    EXPECT_EQ(player->timeControlStatus(), media::TimeControlStatus::Paused) << "stopped at the end";
}

TEST_F(PlayerTest, ADownloadStoppedHalfWayFailsAfterTryingTheRest)
{
    const int64_t half = sampleSize() / 2;
    // Delivery ends after half the bytes; the loader is expected to ask once more for the rest and
    // then fail with half loaded.
    server.setDelivery(samplePath, { 0, -1, half });
    auto item = media::PlayerItem::withURL(sampleUrl());
    ASSERT_TRUE(settle());
    EXPECT_EQ(item->status(), media::PlayerItemStatus::Failed);
    EXPECT_EQ(item->loadProgress().bytes, half);
    // The first try and one for the rest, which brought nothing.
    auto requests = server.requestsTo(samplePath);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(PlayerTest, ASlowDeliveryIsPacedAndStillCompletes)
{
    // Delivery is paced; the item must still become whole and ready within the settle limit.
    server.setDelivery(samplePath, { 64 * 1024, -1, -1 });
    auto item = media::PlayerItem::withURL(sampleUrl());
    ASSERT_TRUE(settle());
    EXPECT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay);
    EXPECT_TRUE(item->isFullyLoaded());
}
