// The user's own comment over the picture when the comment list is slow, missing or the video
// broke off: it flies once the overlay runs, and only while the picture moves.

#include "VideoDetailFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/Reachability.h"
#include "player/danmaku/DanmakuView.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

using fnd::Value;

using namespace video_detail_test;

namespace {

class OwnCommentTest : public VideoDetailTest {
protected:
    // The posts are answered ok, with `id` as the "Id" of their "result" (none when null).
    void answerPostsWithId(const Value& id)
    {
        Value answer = { { "errorcode", "00000:ok" }, { "result", Value::object() } };
        if (!id.is_null())
            answer["result"]["Id"] = id;
        server().setReplyJson("activity/addComment", answer);
    }
    // Opens the video while its list of `comments` is held, and lets it play a second and a half.
    std::shared_ptr<VDPlayAVideoViewController> openWhileTheListIsHeld(int comments)
    {
        server().setReplyJson("activity/commentList", commentsReply(comments));
        driver.hold("activity/commentList");
        auto video = openVideo();
        if (video)
            driver.advance(1.5);
        return video;
    }
    // The held list becomes `list` with the user's `text` at `moment` on top, as if the server had
    // stored it before it read the list.
    void heldListAlsoHolds(Value list, const std::string& id, const std::string& addTime, const std::string& text,
                           const std::string& moment)
    {
        list["result"].insert(list["result"].begin(),
                              Value { { "Id", id }, { "addTime", addTime }, { "comment", text }, { "nickName", "小美" },
                                      { "userHead", "" }, { "color", "ffffff" }, { "showTime", moment } });
        list["total"] = std::to_string(list["result"].size());
        ASSERT_EQ(server().answerHeld("activity/commentList", { 200, "application/json", list.dump() }), 1u);
    }
    void post(const std::string& text)
    {
        typeComment(text);
        driver.tap("#sendButton");
        driver.settle();
    }
    // How many times a label of `text` comes over the picture within `seconds`, looked at every
    // tenth of a second: a second copy at once counts as a second flight. Every colour it shows
    // in goes into `colours`.
    int flightsWithin(const std::string& text, double seconds, std::set<std::string>* colours = nullptr)
    {
        int flights = 0;
        std::size_t before = 0;
        for (double waited = 0; waited < seconds; waited += 0.1) {
            driver.advance(0.1);
            std::size_t now = 0;
            for (auto& label : flying()) {
                if (label->text() != text)
                    continue;
                ++now;
                if (colours)
                    colours->insert(label->textColor() == colorWithHexString("fe4b83") ? "his own" : "another");
            }
            if (now > before)
                flights += static_cast<int>(now - before);
            before = now;
        }
        return flights;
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

TEST_F(OwnCommentTest, ACommentPostedWhileTheListIsOutFliesOnceWhateverTheListsDelay)
{
    // The comment is due a second after it is posted; the list comes before that moment, just
    // after it or long after.
    for (const double delay : { 0.3, 0.6, 0.8, 1.0, 1.2, 1.5, 1.7, 2.0, 2.5 }) {
        SCOPED_TRACE(testing::Message() << "the list " << delay << " s after the post");
        auto video = openWhileTheListIsHeld(2);
        ASSERT_TRUE(video);
        post("抢先");
        ASSERT_TRUE(toastShows("评论成功"));
        driver.advance(delay);
        ASSERT_TRUE(isPlaying(*video));
        driver.release("activity/commentList");
        driver.settle();
        EXPECT_EQ(flightsWithin("抢先", 2.4), 1);

        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(OwnCommentTest, ACommentTheListAlreadyHoldsIsShownOnceAsTheUsersOwn)
{
    // The server stores the comment, then reads the list the screen asked for before the post:
    // the list holds it beside two others. The post's answer may carry the comment's id; without
    // one the comment is known by its author, text and moment.
    // An id of 0 names no comment, as a blank one does: the comment is known as without one.
    struct Case {
        const char* name;
        bool listAnsweredFirst;
        Value answerId;   // null: the answer carries none
    } cases[] = {
        { "the post answered first", false, nullptr },
        { "the post answered first, with the comment's id", false, 900 },
        { "the post answered first, with the id 0", false, 0 },
        { "the post answered first, with the id \"0\"", false, "0" },
        { "the list answered first", true, nullptr },
        { "the list answered first, the post with the comment's id", true, 900 },
        { "the list answered first, the post with the id 0", true, 0 },
        { "the list answered first, the post with the id \"0\"", true, "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerPostsWithId(c.answerId);
        if (c.listAnsweredFirst)
            driver.hold("activity/addComment");
        auto video = openWhileTheListIsHeld(2);
        ASSERT_TRUE(video);
        post("抢先");

        // Known by its id, the comment may come back at a moment written otherwise.
        const bool answerNamesIt = c.answerId == Value(900);
        const std::string moment = answerNamesIt ? "0.2" : lastParams("activity/addComment")["videoTime"];
        heldListAlsoHolds(commentsReply(2), "900", "2016-03-03 10:05", "抢先", moment);
        driver.release("activity/commentList");
        settle();
        if (c.listAnsweredFirst) {
            driver.release("activity/addComment");
            settle();
        }
        ASSERT_TRUE(toastShows("评论成功"));

        EXPECT_TRUE(driver.sees("评论(3)"));
        int rows = 0;
        for (const auto& comment : video->commentArr)
            rows += comment->comment == "抢先" ? 1 : 0;
        EXPECT_EQ(rows, 1);
        ASSERT_FALSE(video->commentArr.empty());
        EXPECT_EQ(video->commentArr.front()->addTime, "刚刚") << "the user's own row";
        std::set<std::string> colours;
        EXPECT_EQ(flightsWithin("抢先", 2.5, &colours), 1);
        EXPECT_EQ(colours, std::set<std::string> { "his own" });

        server().clearReplies();
        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(OwnCommentTest, AListAnsweredBeforeThePostKeepsAnEarlierCommentAlikeAsItsOwn)
{
    // The list answered when the screen opened holds 跳得真好 by the user's nickname at the very
    // moment he posts 跳得真好 again (his from an earlier visit, or another viewer's under the
    // same name). Answered before the post went out, it cannot hold the new one: both stay.
    struct Case {
        const char* name;
        Value answerId;   // null: the answer carries none
    } cases[] = {
        { "no id in the answer", nullptr },
        { "a blank id", "" },
        { "the id 0", 0 },
        { "the new comment's id", 900 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answerPostsWithId(c.answerId);
        auto video = openWhileTheListIsHeld(1);
        ASSERT_TRUE(video);
        // Typing pauses the video: the moment the comment will be sent with stands still.
        typeComment("跳得真好");
        char moment[64];
        std::snprintf(moment, sizeof moment, "%f", static_cast<double>(video->player->currentPlayTime()));
        heldListAlsoHolds(commentsReply(1), "150", "2016-03-02 20:00", "跳得真好", moment);
        driver.release("activity/commentList");
        driver.settle();
        ASSERT_TRUE(driver.sees("评论(2)"));

        driver.tap("#sendButton");
        settle();
        ASSERT_TRUE(toastShows("评论成功"));
        EXPECT_EQ(lastParams("activity/addComment")["videoTime"], moment);
        EXPECT_TRUE(driver.sees("评论(3)")) << "the server holds three";
        std::vector<std::string> rows;
        for (const auto& comment : video->commentArr)
            if (comment->comment == "跳得真好")
                rows.push_back(comment->addTime.value_or(""));
        EXPECT_EQ(rows, (std::vector<std::string> { "刚刚", "2016-03-02 20:00" }));
        int listed = 0;
        for (const auto& danmaku : video->danmakuArr)
            listed += *danmaku->m == "跳得真好" ? 1 : 0;
        EXPECT_EQ(listed, 1) << "the earlier comment keeps its bullet comment";

        server().clearReplies();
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
    ASSERT_TRUE(untilTheDownloadReachesItsHold(*player, size * 3 / 4));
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
