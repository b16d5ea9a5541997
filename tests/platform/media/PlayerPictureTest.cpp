// The picture of a playing video: decoded on a thread of the item's own, ahead of the play time,
// by one reader kept for the whole download, whose reads wait for bytes still to come.

#include "devserver/DevServer.h"
#include "platform/media/MediaLoader.h"
#include "platform/media/Player.h"
#include "platform/media/VideoCodecs.h"
#include "platform/ui/Image.h"
#include "support/TestVideo.h"

#include "../ui/CoreUiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* videoPath = "video/moving.mp4";

// Three seconds of a picture that changes every frame, a key frame a second, its index first,
// served by a development server of its own.
class PlayerPictureTest : public CoreUiTest {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/vardly-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        s_data = pattern;
        fs::create_directories(s_data / "video");
        ASSERT_TRUE(testvideo::writeMoving((s_data / videoPath).string(), 320, 240, 90, 30, 30, true));
    }
    static void TearDownTestSuite() { fs::remove_all(s_data); }

    void SetUp() override
    {
        CoreUiTest::SetUp();
        devserver::DevServer::Options options;
        options.dataDir = s_data.string();
        server = std::make_unique<devserver::DevServer>(options);
        server->start();
        media::VideoCodecs::setTapForTesting([this](media::VideoCodecs::Work work) {
            std::lock_guard lock(tapped);
            const bool main = fnd::RunLoop::main().isMainThread();
            if (main && readingWholeFile)
                return;
            if (work == media::VideoCodecs::Work::OpenReader)
                ++(main ? opensOnMain : opensElsewhere);
            else
                ++(main ? decodesOnMain : decodesElsewhere);
        });
    }
    void TearDown() override
    {
        media::VideoCodecs::setTapForTesting({});
        server->releaseHeld();
        server->stop();
        CoreUiTest::TearDown();
    }

    std::string url() const { return server->url() + "/" + videoPath; }
    static std::string file() { return (s_data / videoPath).string(); }
    static int64_t size() { return static_cast<int64_t>(fs::file_size(file())); }
    // A download held at the server keeps going until released: it is not waited for.
    bool settle()
    {
        return fnd::RunLoop::main().settle(10, [this] { return static_cast<int>(server->deliveriesHeld()); });
    }
    bool waitFor(const std::function<bool()>& done) { return fnd::RunLoop::main().runUntil(done, 10); }

    // The picture a reader of the whole file gives for `seconds` (the test's own reading, not
    // counted).
    std::vector<uint8_t> wholeFilePicture(double seconds)
    {
        readingWholeFile = true;
        auto reader = media::VideoCodecs::shared()->openFrames(std::make_shared<media::FileByteSource>(file()));
        auto rgba = reader ? reader->frameAt(seconds).rgba : std::vector<uint8_t> {};
        readingWholeFile = false;
        return rgba;
    }
    static std::vector<uint8_t> pixels(const std::shared_ptr<ui::Image>& image)
    {
        return image ? image->rgba() : std::vector<uint8_t> {};
    }

    std::unique_ptr<devserver::DevServer> server;
    std::mutex tapped;
    std::atomic<bool> readingWholeFile { false };
    int opensOnMain = 0, opensElsewhere = 0, decodesOnMain = 0, decodesElsewhere = 0;
    static inline fs::path s_data;
};

}

TEST_F(PlayerPictureTest, OneReaderServesAWholeDownloadOffTheMainThreadHoweverItsBytesCome)
{
    const size_t pieces[] = { 2 * 1024, 32 * 1024, 1024 * 1024 };
    for (size_t piece : pieces) {
        SCOPED_TRACE(piece);
        {
            std::lock_guard lock(tapped);
            opensOnMain = opensElsewhere = decodesOnMain = decodesElsewhere = 0;
        }
        // About a second for the whole file, in pieces of this size.
        server->setDelivery(videoPath, { static_cast<size_t>(size()), -1, -1, piece });
        auto player = media::Player::withURL(url());
        auto item = player->currentItem();
        player->play();
        // A screen drawn whenever bytes came, as the clock moves on.
        int64_t drawnAt = -1;
        int draws = 0;
        while (!item->isFullyLoaded() && item->status() != media::PlayerItemStatus::Failed) {
            ASSERT_TRUE(waitFor([&] { return item->loadProgress().bytes != drawnAt || item->isFullyLoaded(); }));
            drawnAt = item->loadProgress().bytes;
            advance(1.0 / 30);
            item->pictureAt(player->currentTime());
            ++draws;
        }
        ASSERT_TRUE(settle());
        ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay) << item->error();
        EXPECT_EQ(pixels(item->pictureAt(player->currentTime())), wholeFilePicture(player->currentTime()))
            << "the picture due, after " << draws << " draws";
        std::lock_guard lock(tapped);
        EXPECT_EQ(opensElsewhere, 1) << "one reader for the download";
        EXPECT_EQ(opensOnMain, 0);
        EXPECT_EQ(decodesOnMain, 0) << "the main thread only takes pictures";
        EXPECT_GT(decodesElsewhere, 0);
    }
}

TEST_F(PlayerPictureTest, ThePictureDueShowsAfterEveryMoveOfThePlayTime)
{
    // Held at three quarters: some moves land in what has arrived, one beyond it.
    server->setDelivery(videoPath, { 0, size() * 3 / 4, -1 });
    auto player = media::Player::withURL(url());
    auto item = player->currentItem();
    ASSERT_TRUE(waitFor([&] { return item->loadProgress().bytes >= size() * 3 / 4; }));
    ASSERT_TRUE(settle());
    ASSERT_EQ(item->status(), media::PlayerItemStatus::ReadyToPlay) << item->error();
    EXPECT_EQ(pixels(item->pictureAt(0)), wholeFilePicture(0)) << "the first picture, before play";

    struct Move {
        const char* what;
        std::function<void()> act;
        double at;
        double shows;   // the picture of the whole file at this time
    };
    const double loaded = item->loadedEnd();
    ASSERT_GT(loaded, 1.2);
    const Move moves[] = {
        { "play on", [&] { player->play(); advance(0.5); }, 0.5, 0.5 },
        { "a seek back", [&] { player->seekTo(0.1); }, 0.1, 0.1 },
        { "a seek on", [&] { player->seekTo(1.2); }, 1.2, 1.2 },
        { "paused and sought back again", [&] { player->pause(); player->seekTo(0.2); }, 0.2, 0.2 },
        // The data ends where the next picture's bytes are missing: the one before shows.
        { "play to the end of the data", [&] { player->play(); advance(5); }, loaded, loaded - 1.0 / 30 },
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.what);
        move.act();
        ASSERT_TRUE(settle());
        EXPECT_NEAR(player->currentTime(), move.at, 1e-6);
        EXPECT_EQ(pixels(item->pictureAt(player->currentTime())), wholeFilePicture(move.shows));
    }

    // A seek back while the reader waits for bytes that are held: it does not wait for them.
    player->seekTo(0.4);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixels(item->pictureAt(player->currentTime())), wholeFilePicture(0.4));

    server->releaseHeld();
    player->play();
    advance(5);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(item->isFullyLoaded());
    EXPECT_EQ(pixels(item->pictureAt(player->currentTime())), wholeFilePicture(player->currentTime())) << "the last picture";
    std::lock_guard lock(tapped);
    EXPECT_EQ(opensElsewhere, 1);
    EXPECT_EQ(opensOnMain + decodesOnMain, 0);
}

TEST_F(PlayerPictureTest, AReadPastWhatHasArrivedWaitsForTheBytesAndACancelEndsTheWait)
{
    const int64_t half = size() / 2;
    struct Case {
        const char* ending;
        std::function<void(media::MediaLoader&, media::ArrivingBytes&)> end;
        bool bytesRead;   // whether the read then gives bytes or finds the end
    };
    const Case cases[] = {
        { "the bytes come", [this](media::MediaLoader&, media::ArrivingBytes&) { server->releaseHeld(); }, true },
        { "the download is cancelled", [](media::MediaLoader& loader, media::ArrivingBytes&) { loader.cancel(); }, false },
        { "the reader is stopped", [](media::MediaLoader&, media::ArrivingBytes& bytes) { bytes.stop(); }, false },
        { "the download fails", [this](media::MediaLoader&, media::ArrivingBytes&) { server->stop(); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        server->setDelivery(videoPath, { 0, half, -1 });
        auto loader = std::make_unique<media::MediaLoader>(url(), nullptr);
        auto bytes = loader->arrivingBytes();
        ASSERT_TRUE(waitFor([&] { return loader->progress().bytes >= half; }));

        std::atomic<bool> done { false };
        size_t got = SIZE_MAX;
        std::vector<uint8_t> into(4096);
        std::thread reader([&] {
            got = bytes->readAt(half, into.data(), into.size());
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return bytes->isWaitingForBytes(); })) << "the read waits";
        EXPECT_FALSE(done);

        const auto begin = std::chrono::steady_clock::now();
        c.end(*loader, *bytes);
        EXPECT_TRUE(waitFor([&] { return done.load(); })) << "the wait ends";
        reader.join();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
        EXPECT_EQ(got > 0, c.bytesRead) << got;
        EXPECT_FALSE(bytes->isWaitingForBytes());
        loader.reset();
        fnd::RunLoop::main().settle(10);
    }
}

TEST_F(PlayerPictureTest, AnItemWhoseReaderWaitsForBytesGoesAtOnce)
{
    // Held before the first picture has all its bytes, and after.
    for (int64_t hold : { size() / 8, size() / 2 }) {
        SCOPED_TRACE(hold);
        server->setDelivery(videoPath, { 0, hold, -1 });
        auto player = media::Player::withURL(url());
        auto item = player->currentItem();
        player->play();
        ASSERT_TRUE(waitFor([&] { return item->loadProgress().bytes >= hold; }));
        ASSERT_TRUE(settle());
        if (item->status() != media::PlayerItemStatus::ReadyToPlay)
            continue;   // the head did not come before the hold: nothing decodes yet
        item->pictureAt(player->currentTime());
        const auto begin = std::chrono::steady_clock::now();
        std::weak_ptr<media::PlayerItem> weak = item;
        item.reset();
        player.reset();
        EXPECT_TRUE(weak.expired());
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)) << "its thread ended promptly, not at the end of a stall";
        server->releaseHeld();
        ASSERT_TRUE(settle());
    }
}
