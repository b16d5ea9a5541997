// The video screen: likes, the bullet-comment switch, the bar on the keyboard, sharing, the way back and
// the way to sign up.

#include "VideoDetailFixture.h"

using fnd::Value;

using namespace video_detail_test;

// Each step taps the heart once; count and heart change at once and a refused or failed reply puts
// them back, while the type sent is "1" to like and "0" to unlike.
TEST_F(VideoDetailTest, LikesCountUpAndDownAndARefusalIsTakenBack)
{
    // Starting from zero likes and no heart makes the counts in the steps absolute.
    server().setReplyJson("activity/commentList", commentListReply("10008", "0", "0"));
    auto video = openVideo();
    ASSERT_TRUE(video);
    struct Step {
        const char* name;
        std::optional<devserver::Reply> reply;
        std::string likes;
        int isLike;
        std::string typeSent;
    } steps[] = {
        { "like", std::nullopt, "1", 1, "1" },
        { "unlike", std::nullopt, "0", 0, "0" },
        { "refused like", devserver::Reply { 200, "application/json", R"({"errorcode":"10002"})" }, "0", 0, "1" },
        { "like again", std::nullopt, "1", 1, "1" },
        { "failed unlike", devserver::Reply { 500, "text/plain", "down" }, "1", 1, "0" },
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing replies gives addGood its default reply again unless the step sets one.
        server().clearReplies();
        if (step.reply)
            server().setReply("activity/addGood", *step.reply);
        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(likes(), step.likes);
        EXPECT_EQ(video->videoInfoCell->isLike(), step.isLike);
        // Controller and cell agree on the like state after every reply.
        EXPECT_EQ(video->islike, step.isLike);
        auto params = lastParams("activity/addGood");
        EXPECT_EQ(params["type"], step.typeSent);
        EXPECT_EQ(params["vId"], "2");
        EXPECT_EQ(params["uId"], uid);
    }
}

// A liked video showing zero likes stays at "0" when unliked: the count does not go below zero.
TEST_F(VideoDetailTest, UnlikingAtNoLikesStaysAtNone)
{
    server().setReplyJson("activity/commentList", commentListReply("00000:ok", "1", "0"));
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->videoInfoCell->isLike(), 1);
    driver.tap("#likeButton");
    settle();
    EXPECT_EQ(likes(), "0");
    EXPECT_EQ(lastParams("activity/addGood")["type"], "0");
}

TEST_F(VideoDetailTest, TheSwitchHidesTheCommentsAndAnEditKeepsThemHidden)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    auto overlay = video->player->danmakuView();
    EXPECT_FALSE(video->videoInfoCell->switchDanmku->isOn());
    EXPECT_FALSE(overlay->isHidden());
    driver.tap("#switchDanmku");
    driver.advance(0.3);
    ASSERT_TRUE(video->videoInfoCell->switchDanmku->isOn());
    // Switched on, the overlay hides.
    EXPECT_TRUE(overlay->isHidden());

    typeComment("看不见");
    EXPECT_FALSE(isPlaying(*video));
    video->view()->endEditing(true);
    // Ending the edit resumes player and overlay, but the switch keeps the overlay hidden.
    EXPECT_TRUE(isPlaying(*video));
    EXPECT_TRUE(overlay->isPlaying());
    EXPECT_TRUE(overlay->isHidden());

    driver.tap("#switchDanmku");
    driver.advance(0.3);
    EXPECT_FALSE(overlay->isHidden());
}

// The bar is 45 points high and sits on the keyboard, with the sign button 70 points above it: a
// 667-point screen with a 216-point keyboard puts the bar's top at 406 and the button's at 336.
TEST_F(VideoDetailTest, TheBarRidesOnTheKeyboardAndComesBackDown)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    const double height = ui::Screen::main().bounds().height();
    const double width = ui::Screen::main().bounds().width();
    typeComment("a");
    driver.advance(0.3);
    const double keyboard = ui::Keyboard::frame().height();
    EXPECT_EQ(video->keyboardH, keyboard);
    EXPECT_EQ(video->inputView->frame(), ui::Rect(0, height - keyboard - 45, width, 45));
    EXPECT_EQ(video->signButton->frame(), ui::Rect(width - 70, height - keyboard - 115, 50, 50));

    video->view()->endEditing(true);
    driver.advance(0.3);
    // keyboardH drops back to 0 and both return to the bottom edge.
    EXPECT_EQ(video->keyboardH, 0);
    EXPECT_EQ(video->inputView->frame(), ui::Rect(0, height - 45, width, 45));
    EXPECT_EQ(video->signButton->frame(), ui::Rect(width - 70, height - 115, 50, 50));
}

TEST_F(VideoDetailTest, SharingPostsTheVideoToTheChosenService)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.tap("#shareButton");
    driver.advance(0.4);
    ASSERT_TRUE(video->shareView);
    // Target 2 is "qq", as the service list in the next test shows.
    driver.tap(video->shareView->targetButton(2));
    driver.advance(0.3);
    settle();
    auto& client = outside::ShareClient::shared();
    auto share = client.lastShare();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->services, std::vector<std::string> { "qq" });
    EXPECT_EQ(share->text, "");
    EXPECT_EQ(share->data.title, "分享了阿杰的视频，快来围观吧~");
    // The link is the web host plus "/share/" and the video Id; the same link goes in the
    // urlResource.
    const std::string link = fnd::Settings::shared().web_host + "/share/2";
    EXPECT_EQ(share->data.links.at("qq"), link);
    ASSERT_TRUE(share->data.urlResource);
    EXPECT_EQ(share->data.urlResource->resourceType, 2);
    EXPECT_EQ(share->data.urlResource->url, link);
    EXPECT_TRUE(share->image) << "the video's cover goes along";
    EXPECT_EQ(share->presenter.lock(), video);
    EXPECT_TRUE(client.completeShare(outside::ShareClient::ResponseSuccess));
    // A successful share leaves the video screen on top.
    EXPECT_EQ(driver.topClass(), "VDPlayAVideoViewController");
}

// Opened from the discover grid, the video has no cover: each of the five targets shares without
// an image, and each share is cancelled before the next tap.
TEST_F(VideoDetailTest, EachTargetPostsToItsServiceAndAVideoWithoutCoverStillShares)
{
    server().setReplyJson("activity/allvideoList", videoListReply(0, 2, 2));
    pullDown("#collectionView");
    tapAndSettle("主播1");
    auto video = screen();
    ASSERT_TRUE(video);
    const char* services[] = { "wxsession", "wxtimeline", "qq", "qzone", "sina" };
    auto& client = outside::ShareClient::shared();
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(services[tag]);
        driver.tap("#shareButton");
        driver.advance(0.4);
        driver.tap(video->shareView->targetButton(tag));
        driver.advance(0.3);
        settle();
        // Shares accumulate, one more per target.
        ASSERT_EQ(client.shares().size(), static_cast<size_t>(tag + 1));
        EXPECT_EQ(client.lastShare()->services, std::vector<std::string> { services[tag] });
        EXPECT_EQ(client.lastShare()->data.title, "分享了主播1的视频，快来围观吧~");
        EXPECT_FALSE(client.lastShare()->image);
        EXPECT_TRUE(client.completeShare(outside::ShareClient::ResponseCancel));
    }
}

TEST_F(VideoDetailTest, TappingTheVideoShowsAndHidesTheBackButton)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    ASSERT_FALSE(video->backButton->isHidden());
    driver.tapAt({ 200, 200 });
    EXPECT_TRUE(video->backButton->isHidden());
    driver.tapAt({ 200, 200 });
    EXPECT_FALSE(video->backButton->isHidden());
    // Tapping the picture toggles only the back button.
    EXPECT_TRUE(video->player->maskView()->startBtn->isSelected()) << "the play button is not touched";
}

TEST_F(VideoDetailTest, ScrollingTheVideoAwayBringsTheBarBack)
{
    // Twelve comments make the table tall enough to scroll the square header, one screen width
    // high, out of view.
    server().setReplyJson("activity/commentList", commentsReply(12));
    auto video = openVideo();
    ASSERT_TRUE(video);
    auto navigation = video->navigationController();
    const double width = ui::Screen::main().bounds().width();
    driver.scroll(video->tableView, { 0, width });
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    driver.scroll(video->tableView, { 0, 0 });
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(VideoDetailTest, BackPausesAPlayingVideoAndLetsThePlayerGo)
{
    // Whether playing or paused by the user, back leaves the button unselected, drops the player
    // and clears isVideoShouldPlay.
    for (bool pausedFirst : { false, true }) {
        SCOPED_TRACE(pausedFirst ? "paused by the user" : "playing");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.advance(1);
        // Weak pointers let the test see the player released without keeping it alive.
        std::weak_ptr<HQMediaPlayer> view = video->player;
        std::weak_ptr<media::Player> media = video->player->player();
        if (pausedFirst)
            driver.tap(video->player->maskView()->startBtn);
        auto start = video->player->maskView()->startBtn;
        driver.tap("#backButton");
        EXPECT_FALSE(start->isSelected());
        EXPECT_TRUE(view.expired() || !view.lock()->player());
        EXPECT_FALSE(video->player);
        EXPECT_FALSE(video->isVideoShouldPlay);
        settle();
        EXPECT_EQ(driver.topClass(), "VDDiscoverViewController");
        EXPECT_FALSE(driver.top()->navigationController()->isNavigationBarHidden());
        video.reset();
        // Once the test's own reference goes, the media player must be gone too.
        EXPECT_TRUE(media.expired()) << "nothing keeps playing after the screen";
    }
}

// The sign button pushes the activity screen for activity "1" and pauses; the player stays, and
// back returns to the paused video with the bar hidden.
TEST_F(VideoDetailTest, SigningUpFromTheGridOpensTheActivityAndComesBackPaused)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.advance(1);
    tapAndSettle("#signButton");
    auto detail = std::dynamic_pointer_cast<VDCollectVideoDetailViewController>(driver.top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->activityID, "1");
    EXPECT_EQ(lastParams("activity/ActivityInfo")["actId"], "1");
    EXPECT_TRUE(video->player) << "the video stays for the way back";
    EXPECT_FALSE(video->player->maskView()->startBtn->isSelected());

    driver.back();
    settle();
    EXPECT_EQ(driver.top(), video);
    EXPECT_TRUE(driver.top()->navigationController()->isNavigationBarHidden());
    EXPECT_FALSE(isPlaying(*video));
}

// From the entries list, signing up returns to the activity screen already on the stack instead of
// pushing another, and reloads it with the entry's own activity "7".
TEST_F(VideoDetailTest, SigningUpFromTheEntriesGoesBackToTheActivityAndReloadsIt)
{
    tapAndSettle("活动");
    driver.waitForScrolling();
    tapAndSettle("#lookClickButt");
    ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    tapAndSettle("#numberLabel");
    ASSERT_EQ(driver.topClass(), "VDShowAllVideosViewController");
    auto detail = std::dynamic_pointer_cast<VDCollectVideoDetailViewController>(
        driver.top()->navigationController()->viewControllers().at(1));
    ASSERT_TRUE(detail);
    // The entry belongs to another activity than the one the list was opened from.
    Value entries = videoListReply(5, 1, 1);
    entries["result"][0]["actId"] = "7";
    // The entry plays the sample video served by the test server.
    entries["result"][0]["videoUrl"] = server().url() + "/video/sample.mp4";
    server().setReplyJson("activity/VideoList", entries);
    pullDown("#tableView");
    tapAndSettle("#controlButton");
    auto video = screen();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->type, 0);
    // Clearing requests makes the next ActivityInfo call the one the sign button causes.
    server().clearRequests();

    std::weak_ptr<media::Player> media = video->player->player();
    tapAndSettle("#signButton");
    EXPECT_EQ(driver.top(), detail);
    EXPECT_EQ(detail->activityID, "7");
    EXPECT_EQ(lastParams("activity/ActivityInfo")["actId"], "7");
    EXPECT_FALSE(driver.top()->navigationController()->isNavigationBarHidden());
    video.reset();
    // Leaving this way releases the media player as well.
    EXPECT_TRUE(media.expired());
}

TEST_F(VideoDetailTest, AVideoPausedByTheUserAfterAnEditStaysPaused)
{
    // Paused with the play button after an edit had resumed it, or during the edit itself:
    // neither coming back to the screen nor the end of the edit plays it again.
    for (bool pauseDuringEdit : { false, true }) {
        SCOPED_TRACE(pauseDuringEdit ? "paused while typing" : "paused after typing");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.advance(1);
        auto start = video->player->maskView()->startBtn;
        typeComment("等一下");
        EXPECT_FALSE(isPlaying(*video));
        if (pauseDuringEdit) {
            // Here the pause comes through the player's startAction while the keyboard is still
            // up.
            video->player->startAction(*start);
            video->view()->endEditing(true);
            driver.advance(0.3);
        } else {
            video->view()->endEditing(true);
            driver.advance(0.3);
            EXPECT_TRUE(isPlaying(*video));
            driver.tap(start);
        }
        // Either way the button is unselected and play has stopped.
        EXPECT_FALSE(start->isSelected());
        EXPECT_FALSE(isPlaying(*video));

        tapAndSettle("#signButton");
        ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
        driver.back();
        settle();
        ASSERT_EQ(driver.top(), video);
        EXPECT_FALSE(start->isSelected());
        EXPECT_FALSE(isPlaying(*video)) << "the user's pause holds";
        // The overlay stays paused with the video.
        EXPECT_FALSE(video->player->danmakuView()->isPlaying());
        // Leaving ends the pass, so the second one opens a fresh screen.
        tapAndSettle("#backButton");
    }
}
