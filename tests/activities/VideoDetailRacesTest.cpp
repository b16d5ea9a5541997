// The video screen when answers and events come back in an unlucky order: likes answered out of
// turn, comments posted while the list is on its way, a seek and a pause at awkward moments.

#include "VideoDetailFixture.h"

#include "platform/ui/Slider.h"

#include <cstdio>

using fnd::Value;

using namespace video_detail_test;

namespace {

const devserver::Reply refused { 200, "application/json", R"({"errorcode":"10002","result":{}})" };
const devserver::Reply accepted { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})" };
const devserver::Reply serverDown { 500, "text/plain", "down" };

std::string sentTime(float seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(seconds));
    return text;
}

}

TEST_F(VideoDetailTest, LikesAnsweredOutOfTurnShowWhatTheServerLastAccepted)
{
    // The server starts with 12 likes, not the user's. The user likes and unlikes at once; both
    // answers are held and come back in the case's order. After each answer the heart and the
    // count are what the server holds after the latest request it accepted.
    struct Case {
        const char* name;
        bool likeAccepted, unlikeAccepted;
        bool unlikeAnsweredFirst;
        int heartAfterFirst;
        int heartAfterBoth;
    } cases[] = {
        { "both refused", false, false, false, 0, 0 },
        { "both refused, the unlike answered first", false, false, true, 0, 0 },
        { "like accepted, unlike refused", true, false, false, 1, 1 },
        { "like accepted, unlike refused, answered first", true, false, true, 0, 1 },
        { "like refused, unlike accepted", false, true, false, 0, 0 },
        { "both accepted", true, true, false, 1, 0 },
        { "both accepted, the unlike answered first", true, true, true, 0, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto video = openVideo();
        ASSERT_TRUE(video);
        ASSERT_EQ(likes(), "12");
        driver.hold("activity/addGood");
        server().setReply("activity/addGood", c.likeAccepted ? accepted : refused);
        driver.tap("#likeButton");
        driver.settle();
        EXPECT_EQ(likes(), "13");
        server().setReply("activity/addGood", c.unlikeAccepted ? accepted : refused);
        driver.tap("#likeButton");
        driver.settle();
        EXPECT_EQ(likes(), "12");
        EXPECT_EQ(video->videoInfoCell->isLike(), 0);
        ASSERT_EQ(server().held().size(), 2u);

        const std::string unlike = "activity/addGood?uId=" + std::string(uid) + "&vId=2&type=0";
        driver.release(c.unlikeAnsweredFirst ? unlike : "activity/addGood", 1);
        auto shows = [&](int heart) {
            EXPECT_EQ(video->videoInfoCell->isLike(), heart);
            EXPECT_EQ(video->islike, heart);
            EXPECT_EQ(likes(), heart ? "13" : "12");
        };
        {
            SCOPED_TRACE("after the first answer");
            shows(c.heartAfterFirst);
        }
        driver.release("activity/addGood");
        {
            SCOPED_TRACE("after both answers");
            shows(c.heartAfterBoth);
        }
        server().clearReplies();
        driver.tap("#backButton");
        settle();
    }
}

TEST_F(VideoDetailTest, CommentsPostedWhileTheListIsOnItsWayStayListedAndFly)
{
    // Whatever the list's answer, the comment posted while it was out stays at the top of the
    // list and flies over the picture.
    struct Case {
        const char* name;
        devserver::Reply list;
        std::string count;
    } cases[] = {
        { "ok", { 200, "application/json", commentsReply(2).dump() }, "评论(3)" },
        { "nothing stored", { 200, "application/json", commentListReply("10008", "0", "3").dump() }, "评论(1)" },
        { "refused", { 200, "application/json", commentListReply("10002", "0", "3").dump() }, "评论(1)" },
        { "server down", serverDown, "评论(1)" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("activity/commentList", c.list);
        driver.hold("activity/commentList");
        auto video = openVideo();
        ASSERT_TRUE(video);
        // Posted at 3 s, it is due a second later: after the list's answer.
        driver.advance(2.5);
        typeComment("抢先");
        driver.tap("#sendButton");
        driver.settle();
        ASSERT_TRUE(toastShows("评论成功"));
        EXPECT_TRUE(driver.sees("评论(1)"));

        driver.release("activity/commentList");
        settle();
        EXPECT_TRUE(driver.sees(c.count));
        ASSERT_FALSE(video->commentArr.empty());
        EXPECT_EQ(video->commentArr.front()->comment, "抢先");
        EXPECT_EQ(video->commentArr.front()->addTime, "刚刚");
        EXPECT_TRUE(driver.sees("抢先"));
        EXPECT_TRUE(video->player->danmakuView()->isPrepared());
        bool flew = false;
        for (int tick = 0; tick < 8 && !flew; ++tick) {
            driver.advance(0.5);
            flew = flyingComment("抢先") != nullptr;
        }
        EXPECT_TRUE(flew) << "the comment flies over the picture";
        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(VideoDetailTest, ACommentAfterASeekWhilePausedIsTimedWhereTheSeekLanded)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.advance(2.2);
    const float before = video->player->currentPlayTime();
    ASSERT_GE(before, 2.0f);
    driver.tap(video->player->maskView()->startBtn);
    ASSERT_TRUE(video->player->isPauseByUser());

    auto slider = video->player->maskView()->videoSlider;
    driver.drag(slider, { slider->width() / 4, 0 });
    settle();
    ASSERT_FALSE(video->player->isDragSlider());
    const double landed = video->player->player()->currentTime();
    ASSERT_GT(landed, before + 1) << "the seek went forward";
    EXPECT_FALSE(isPlaying(*video));
    EXPECT_EQ(video->player->currentPlayTime(), static_cast<float>(landed));
    EXPECT_EQ(video->player->maskView()->currentTimeLabel->text(), HQMediaPlayer::timeText(landed));

    typeComment("这里");
    driver.tap("#sendButton");
    settle();
    EXPECT_EQ(lastParams("activity/addComment")["videoTime"], sentTime(static_cast<float>(landed)));
}

TEST_F(VideoDetailTest, AVideoPausedBeforeItIsReadyStaysStillCommentsAndAll)
{
    // The video's bytes are held: the user pauses before it can play.
    server().setReplyJson("activity/commentList", commentsReply(3));
    driver.hold("video/sample.mp4");
    auto video = openVideo();
    ASSERT_TRUE(video);
    auto player = video->player;
    ASSERT_NE(player->playerItme()->status(), media::PlayerItemStatus::ReadyToPlay);
    driver.tap(player->maskView()->startBtn);
    ASSERT_EQ(player->playState(), HQMediaPlayer::pausedByUser);

    driver.release("video/sample.mp4");
    settle();
    ASSERT_EQ(player->playerItme()->status(), media::PlayerItemStatus::ReadyToPlay);
    driver.advance(2);
    EXPECT_EQ(player->playState(), HQMediaPlayer::pausedByUser);
    EXPECT_FALSE(isPlaying(*video));
    EXPECT_FALSE(player->danmakuView()->isPlaying());
    EXPECT_TRUE(flying().empty()) << "no comment flies over the still picture";

    driver.tap(player->maskView()->startBtn);
    EXPECT_EQ(player->playState(), HQMediaPlayer::playing);
    EXPECT_TRUE(player->danmakuView()->isPlaying());
    driver.advance(1.5);
    EXPECT_FALSE(flying().empty()) << "playing, the comments fly";
}

TEST_F(VideoDetailTest, ALikePressedBeforeTheListCountsOnTheServersLikes)
{
    // The server holds 12 likes, none of them the user's. He likes the video while the list that
    // carries the count is on its way; the server accepts, and from then on counts 13 with his
    // heart. Whichever answer comes first, the screen ends on the server's count with his like.
    for (const bool likeAnsweredFirst : { true, false }) {
        SCOPED_TRACE(likeAnsweredFirst ? "the like answered first" : "the list answered first");
        server().setReplyJson("activity/commentList", commentListReply("00000:ok", "0", "12"));
        driver.hold("activity/commentList");
        driver.hold("activity/addGood");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.tap("#likeButton");
        driver.settle();
        EXPECT_EQ(video->videoInfoCell->isLike(), 1);
        ASSERT_EQ(server().held().size(), 2u);
        server().setReplyJson("activity/commentList", commentListReply("00000:ok", "1", "13"));

        driver.release(likeAnsweredFirst ? "activity/addGood" : "activity/commentList");
        driver.release(likeAnsweredFirst ? "activity/commentList" : "activity/addGood");
        settle();
        EXPECT_EQ(likes(), "13");
        EXPECT_EQ(video->videoInfoCell->isLike(), 1);
        EXPECT_EQ(video->islike, 1);

        server().clearReplies();
        driver.tap("#backButton");
        settle();
    }
}
