// The user's own comment over the picture when the comment list is slow, missing or the video
// broke off: it flies once the overlay runs, and only while the picture moves.

#include "VideoDetailFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/Reachability.h"
#include "player/danmaku/DanmakuView.h"

#include <filesystem>
#include <utility>

using fnd::Value;

using namespace video_detail_test;

namespace {

class OwnCommentTest : public VideoDetailTest {
protected:
    void post(const std::string& text)
    {
        typeComment(text);
        driver.tap("#sendButton");
        driver.settle();
    }
    // Whether `text` flies over the picture within `seconds`, looked at every half second.
    bool fliesWithin(const std::string& text, double seconds)
    {
        for (double waited = 0; waited < seconds; waited += 0.5) {
            driver.advance(0.5);
            if (flyingComment(text))
                return true;
        }
        return false;
    }
};

}

TEST_F(OwnCommentTest, ACommentPostedWhileASlowListIsOutFliesWhenTheListFinallyComes)
{
    // Whatever the list's answer, it comes after the posted comment's moment has gone by.
    const std::pair<const char*, devserver::Reply> answers[] = {
        { "ok", { 200, "application/json", commentsReply(2).dump() } },
        { "nothing stored", { 200, "application/json", commentListReply("10008", "0", "3").dump() } },
        { "refused", { 200, "application/json", commentListReply("10002", "0", "3").dump() } },
        { "server down", { 500, "text/plain", "down" } },
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        server().setReply("activity/commentList", answer);
        driver.hold("activity/commentList");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.advance(2.5);
        post("抢先");
        ASSERT_TRUE(toastShows("评论成功"));
        const float posted = video->player->currentPlayTime();

        // Two seconds on, the moment the comment was timed for (a second after posting) is past.
        driver.advance(2);
        ASSERT_TRUE(isPlaying(*video));
        ASSERT_GT(video->player->currentPlayTime(), posted + 1.5f);
        EXPECT_FALSE(flyingComment("抢先"));
        driver.release("activity/commentList");
        driver.settle();
        EXPECT_TRUE(fliesWithin("抢先", 1.0)) << "it flies when the overlay starts";

        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(OwnCommentTest, OpenedOfflineTheOverlayIsReadyAndAPostedCommentFliesBackOnline)
{
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    driver.settle();
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_TRUE(toastShows("暂无可用网络，请检查后重试"));
    EXPECT_TRUE(server().requestsTo("activity/commentList").empty()) << "nothing is sent offline";

    http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
    driver.settle();
    driver.advance(1.5);
    ASSERT_TRUE(isPlaying(*video));
    EXPECT_TRUE(video->player->danmakuView()->isPrepared());
    post("回来了");
    ASSERT_TRUE(toastShows("评论成功"));
    EXPECT_TRUE(fliesWithin("回来了", 1.5));
}

TEST_F(OwnCommentTest, AfterTheVideoBrokeOffNoCommentFliesOverTheStillPicture)
{
    server().setReplyJson("activity/commentList", commentsReply(5));
    // The download stops three quarters of the way; let go on, it breaks off a little further.
    const auto size = static_cast<int64_t>(std::filesystem::file_size(server().dataDir() + "/video/sample.mp4"));
    server().setDelivery("video/sample.mp4", { 0, size * 3 / 4, size * 3 / 4 + 1024 });
    auto& loop = fnd::RunLoop::main();
    auto player = openReadyVideo();
    ASSERT_TRUE(player);
    driver.advance(3);
    ASSERT_GT(player->currentPlayTime(), 1) << "it played part of the way";
    server().releaseHeld();
    ASSERT_TRUE(loop.runUntil([&] { return player->hasFailed(); }, 10));
    EXPECT_FALSE(player->danmakuView()->isPlaying()) << "the comments stop with the picture";
    driver.settle();
    ASSERT_TRUE(driver.sees("视频加载失败"));
    const double stoodAt = player->player()->currentTime();

    // The host taps play: the picture cannot move, and the comments stay as they are.
    driver.tap(player->maskView()->startBtn);
    driver.settle();
    EXPECT_FALSE(player->danmakuView()->isPlaying());
    const auto shown = labelsShown();
    for (int step = 0; step < 60; ++step) {
        driver.advance(0.5);
        ASSERT_EQ(labelsShown(), shown) << "no comment flies again after " << (step + 1) * 0.5 << " s";
    }
    EXPECT_EQ(player->player()->currentTime(), stoodAt) << "the picture stands still";
}
