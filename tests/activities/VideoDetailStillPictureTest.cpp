// Comments fly over the video only while its picture moves: not over a picture that waits for
// data, whatever the host does meanwhile, and not over the ended picture or into a replay.

#include "VideoDetailFixture.h"

#include "platform/ui/Application.h"
#include "player/danmaku/DanmakuView.h"

#include <filesystem>
#include <functional>

using namespace video_detail_test;

namespace {

class StillPictureTest : public VideoDetailTest {
protected:
    void TearDown() override
    {
        server().clearDeliveries();
        VideoDetailTest::TearDown();
    }

    int64_t sampleSize()
    {
        return static_cast<int64_t>(std::filesystem::file_size(server().dataDir() + "/video/sample.mp4"));
    }
    // Lets the clock run in half seconds until `done`, for at most `seconds`.
    bool advanceUntil(const std::function<bool()>& done, double seconds)
    {
        for (double waited = 0; waited < seconds; waited += 0.5) {
            if (done())
                return true;
            driver.advance(0.5);
        }
        return done();
    }
    // Moves the seek slider's thumb to `value` of the video with a finger.
    void seekTo(HQMediaPlayer& player, float value)
    {
        auto slider = player.maskView()->videoSlider;
        driver.drag(slider, { (value - slider->value()) * slider->width(), 0 });
        driver.settle();
    }
};

}

TEST_F(StillPictureTest, NothingFliesOverAPictureThatWaitsForDataWhateverTheHostDoes)
{
    server().setReplyJson("activity/commentList", commentsReply(6));
    struct Door {
        const char* name;
        std::function<void(HQMediaPlayer&)> act;
    };
    const Door doors[] = {
        { "pause, then play", [this](HQMediaPlayer& player) {
             driver.tap(player.maskView()->startBtn);
             driver.settle();
             driver.tap(player.maskView()->startBtn);
         } },
        { "pause, a seek further on, then play", [this](HQMediaPlayer& player) {
             driver.tap(player.maskView()->startBtn);
             driver.settle();
             seekTo(player, 0.95f);
             driver.tap(player.maskView()->startBtn);
         } },
        { "to the background and back", [this](HQMediaPlayer&) {
             auto& app = ui::Application::shared();
             app.setApplicationState(ui::ApplicationState::Background);
             driver.advance(1);
             app.setApplicationState(ui::ApplicationState::Active);
         } },
        { "a comment begun and left unsent", [this](HQMediaPlayer&) {
             typeComment("等等");
             screen()->view()->endEditing(true);
         } },
    };
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name);
        // The six-second video comes three quarters of the way and no further until let go.
        server().setDelivery("video/sample.mp4", { 0, sampleSize() * 3 / 4, -1 });
        auto player = openReadyVideo();
        ASSERT_TRUE(player);
        ASSERT_TRUE(untilTheDownloadReachesItsHold(*player, sampleSize() * 3 / 4));
        ASSERT_TRUE(advanceUntil([&] { return player->playState() == HQMediaPlayer::buffering; }, 10))
            << "the picture waits for data";
        // Long enough for the comments in the air when it stalled to have gone.
        driver.advance(8);

        door.act(*player);
        driver.settle();
        const double stoodAt = player->player()->currentTime();
        const auto shown = labelsShown();
        for (int step = 1; step <= 30; ++step) {
            driver.advance(0.5);
            ASSERT_EQ(labelsShown(), shown) << "no comment moves or flies after " << step * 0.5 << " s";
        }
        EXPECT_EQ(player->player()->currentTime(), stoodAt) << "the picture still stands";
        EXPECT_TRUE(player->maskView()->activity->isAnimating()) << "it says that it waits";

        // Once the data comes, the picture and its comments go on.
        server().releaseHeld();
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return player->playerItme()->isFullyLoaded(); }, 10));
        EXPECT_TRUE(advanceUntil([&] {
            return player->player()->currentTime() > stoodAt && player->danmakuView()->isPlaying();
        }, 5));

        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(StillPictureTest, ASeekBackIntoWhatHasLoadedSetsTheCommentsFlyingAgain)
{
    server().setReplyJson("activity/commentList", commentsReply(6));
    server().setDelivery("video/sample.mp4", { 0, sampleSize() * 3 / 4, -1 });
    auto player = openReadyVideo();
    ASSERT_TRUE(player);
    ASSERT_TRUE(untilTheDownloadReachesItsHold(*player, sampleSize() * 3 / 4));
    ASSERT_TRUE(advanceUntil([&] { return player->playState() == HQMediaPlayer::buffering; }, 10));
    driver.tap(player->maskView()->startBtn);
    driver.settle();
    driver.tap(player->maskView()->startBtn);
    driver.settle();
    ASSERT_FALSE(player->danmakuView()->isPlaying());

    seekTo(*player, 0.2f);
    EXPECT_TRUE(fliesWithin("评论2", 2.5)) << "the picture moves from 1 s on, and its comments with it";
}

TEST_F(StillPictureTest, TheEndClearsTheCommentsAndAReplayStartsWithNoneOfThem)
{
    server().setReplyJson("activity/commentList", commentsReply(6));
    auto player = openReadyVideo();
    ASSERT_TRUE(player);
    ASSERT_TRUE(advanceUntil([&] { return player->currentPlayTime() >= 5; }, 10));
    // The host's own comment in the last second stands at the top from its moment on.
    typeComment("最后一句");
    driver.tap("#sendButton");
    driver.settle();
    ASSERT_TRUE(toastShows("评论成功"));
    ASSERT_TRUE(fliesWithin("最后一句", 1));

    ASSERT_TRUE(advanceUntil([&] { return player->playState() == HQMediaPlayer::ended; }, 5));
    driver.settle();
    EXPECT_TRUE(flying().empty()) << "nothing stays over the ended picture";
    EXPECT_FALSE(player->danmakuView()->isPlaying());
    driver.advance(2);
    EXPECT_TRUE(flying().empty());

    // The replay: the comments of its first seconds fly, none of the end's before its moment.
    driver.tap(player->maskView()->startBtn);
    driver.settle();
    bool startFlew = false;
    while (player->player()->currentTime() < 3.5) {
        driver.advance(0.5);
        startFlew = startFlew || flyingComment("评论1") || flyingComment("评论2");
        for (const char* late : { "最后一句", "评论5", "评论6" })
            ASSERT_FALSE(flyingComment(late)) << late << " at " << player->player()->currentTime() << " s";
    }
    EXPECT_TRUE(startFlew);
}
