// The video screen: the video with its comments flying over it, the comment list, posting,
// likes, the bullet-comment switch, sharing, the way back and the way to sign up.

#include "ActivitiesFixture.h"

#include "activities/VDCollectVideoDetailViewController.h"
#include "activities/VDPlayAVideoViewController.h"
#include "common/ColorAddition.h"

#include "platform/foundation/Settings.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "player/danmaku/DanmakuLabelView.h"
#include "player/danmaku/DanmakuRenderer.h"

#include <cstdlib>

using fnd::Value;

namespace {

Value commentListReply(const std::string& code, const std::string& isHeart, const std::string& goodNum)
{
    return { { "errorcode", code }, { "result", Value::array() }, { "total", "0" }, { "isHeart", isHeart },
             { "goodNum", goodNum } };
}

// An ok list of `count` comments, one a second from 1 s.
Value commentsReply(int count)
{
    Value result = Value::array();
    for (int i = 1; i <= count; ++i)
        result.push_back({ { "Id", std::to_string(200 + i) }, { "addTime", "2016-03-03 10:00" },
                           { "comment", "评论" + std::to_string(i) }, { "nickName", "观众" + std::to_string(i) },
                           { "userHead", "" }, { "color", "ffffff" }, { "showTime", std::to_string(i) } });
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(count) },
             { "isHeart", "0" }, { "goodNum", "3" } };
}

class VideoDetailTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        tapAndSettle("发现");
        server().clearRequests();
        outside::ShareClient::shared().reset();
    }
    void TearDown() override
    {
        ui::Keyboard::reset();
        ActivitiesTest::TearDown();
    }

    // The second video of the grid ("阿杰", id 2, type 1), as a user opens it.
    std::shared_ptr<VDPlayAVideoViewController> openVideo()
    {
        tapAndSettle("阿杰");
        auto screen = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
        EXPECT_TRUE(screen);
        return screen;
    }
    std::shared_ptr<VDPlayAVideoViewController> screen()
    {
        return std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    }

    // The bullet comments over the picture now: the scrolling ones are on their way across, so
    // where they are is where their animation has brought them.
    std::vector<std::shared_ptr<DanmakuLabelView>> flying()
    {
        std::vector<std::shared_ptr<DanmakuLabelView>> labels;
        auto video = screen();
        if (!video || !video->player)
            return labels;
        auto overlay = video->player->danmakuView();
        for (auto& view : overlay->subviews()) {
            auto label = std::dynamic_pointer_cast<DanmakuLabelView>(view);
            if (label && !label->isHidden() && label->presentation().frame.intersects(overlay->bounds()))
                labels.push_back(label);
        }
        return labels;
    }
    std::shared_ptr<DanmakuLabelView> flyingComment(const std::string& text)
    {
        for (auto& label : flying())
            if (label->text() == text)
                return label;
        return nullptr;
    }
    bool isPlaying(const VDPlayAVideoViewController& screen)
    {
        auto media = screen.player ? screen.player->player() : nullptr;
        return media && media->rate() > 0;
    }
    std::string likes() { return screen()->videoInfoCell->likeNumLabel->text(); }
    // Types into the comment bar and lets the bar rise with the keyboard.
    void typeComment(const std::string& text)
    {
        driver.type("#textView", text);
        driver.advance(0.3);
    }
};

}

TEST_F(VideoDetailTest, OpensPlayingWithItsRowAndCommentsFlyingOverThePicture)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->title(), "视频详情");
    EXPECT_TRUE(driver.top()->navigationController()->isNavigationBarHidden());
    ASSERT_EQ(server().requestsTo("activity/commentList").size(), 1u);
    EXPECT_EQ(lastParams("activity/commentList"), (std::map<std::string, std::string> { { "uId", uid }, { "vId", "2" } }));

    // The video heads the table, as wide as it is high, and plays.
    EXPECT_EQ(video->tableView->tableHeaderView(), video->player);
    const double width = ui::Screen::main().bounds().width();
    EXPECT_EQ(video->player->frame(), ui::Rect(0, 0, width, width));
    EXPECT_TRUE(video->player->maskView()->startBtn->isSelected());
    EXPECT_TRUE(isPlaying(*video));

    for (const char* text : { "阿杰", "#街舞表演#", "208次播放", "分享", "评论(2)", "太好听了！", "路人甲", "2016-03-02 21:00", "小明" })
        EXPECT_TRUE(driver.sees(text)) << text;
    ASSERT_EQ(video->commentArr.size(), 2u);
    EXPECT_EQ(video->commentArr[1]->comment, "主播加油");
    EXPECT_EQ(likes(), "12");
    EXPECT_EQ(video->videoInfoCell->isLike(), 0);
    EXPECT_EQ(video->videoInfoCell->titleLabel->textColor(), colorWithHexString("ff9c00"));
    EXPECT_EQ(video->tableView->rectForRow({ 0, 0 }).height(), 106);
    EXPECT_EQ(video->tableView->rectForHeaderInSection(1).height(), 40);

    // Each comment flies at its own time: "太好听了！" at 1.5 s, "主播加油" at 3 s.
    ASSERT_EQ(video->danmakuArr.size(), 2u);
    EXPECT_EQ(*video->danmakuArr[0]->p, "1500,0,0,ffffff,101");
    EXPECT_TRUE(video->player->danmakuView()->isPrepared());
    driver.advance(1.5);
    EXPECT_TRUE(flyingComment("太好听了！"));
    EXPECT_FALSE(flyingComment("主播加油"));
    driver.advance(1.5);
    EXPECT_TRUE(flyingComment("主播加油"));
}

TEST_F(VideoDetailTest, CommentListRepliesOtherThanOk)
{
    struct Case {
        const char* name;
        devserver::Reply reply;
        std::string toast;   // "" none
        std::string likes;
    } cases[] = {
        { "nothing stored", { 200, "application/json", commentListReply("10008", "1", "7").dump() }, "", "7" },
        { "refused", { 200, "application/json", commentListReply("10002", "1", "7").dump() }, "评论数据加载失败", "0" },
        { "server down", { 500, "text/plain", "down" }, "评论数据加载失败", "0" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("activity/commentList", c.reply);
        auto video = openVideo();
        ASSERT_TRUE(video);
        EXPECT_EQ(toastShows("评论数据加载失败"), !c.toast.empty());
        EXPECT_EQ(likes(), c.likes);
        EXPECT_TRUE(video->commentArr.empty());
        EXPECT_EQ(video->tableView->numberOfRowsInSection(1), 0);
        // Nothing stored yet: the overlay is ready all the same, so the user's own comment flies.
        EXPECT_EQ(video->player->danmakuView()->isPrepared(), c.toast.empty());
        driver.tap("#backButton");
        settle();
        driver.advance(2);
    }
}

TEST_F(VideoDetailTest, TheFirstCommentOnAVideoWithoutCommentsFliesAtOnce)
{
    server().setReplyJson("activity/commentList", commentListReply("10008", "0", "0"));
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.advance(2.2);
    typeComment("沙发");
    driver.tap("#sendButton");
    settle();
    EXPECT_TRUE(toastShows("评论成功"));
    driver.advance(1.5);
    auto own = flyingComment("沙发");
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->underLineEnable) << "a posted comment is drawn like any other";
    EXPECT_TRUE(driver.sees("评论(1)"));
}

TEST_F(VideoDetailTest, OfflineNothingIsSentAndTheUserIsTold)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_TRUE(toastShows("暂无可用网络，请检查后重试"));
    EXPECT_TRUE(server().requestsTo("activity/commentList").empty());

    driver.tap("#likeButton");
    EXPECT_EQ(likes(), "0");
    EXPECT_EQ(video->videoInfoCell->isLike(), 0);

    typeComment("离线评论");
    driver.tap("#sendButton");
    settle();
    EXPECT_TRUE(server().requestsTo("activity/addGood").empty());
    EXPECT_TRUE(server().requestsTo("activity/addComment").empty());
    EXPECT_EQ(video->textView->text(), "离线评论") << "the text stays for a later try";
    EXPECT_TRUE(video->commentArr.empty());
}

TEST_F(VideoDetailTest, APostedCommentTopsTheListAndFliesAtTheTopOfThePicture)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    driver.advance(3.1);

    // Editing pauses the video and its comments; the placeholder gives way.
    EXPECT_EQ(video->textView->text(), "来都来了，发条弹幕吧");
    typeComment("跳得真好");
    const float before = video->player->currentPlayTime();
    ASSERT_GE(before, 3.0f);
    EXPECT_FALSE(isPlaying(*video));
    EXPECT_FALSE(video->player->danmakuView()->isPlaying());
    EXPECT_TRUE(video->isVideoShouldPlay);

    driver.tap("#sendButton");
    settle();
    ASSERT_EQ(server().requestsTo("activity/addComment").size(), 1u);
    auto params = lastParams("activity/addComment");
    EXPECT_EQ(params["uId"], uid);
    EXPECT_EQ(params["vId"], "2");
    EXPECT_EQ(params["content"], "跳得真好");
    char sent[64];
    std::snprintf(sent, sizeof sent, "%f", static_cast<double>(before));
    EXPECT_EQ(params["videoTime"], sent);

    EXPECT_TRUE(toastShows("评论成功"));
    ASSERT_EQ(video->commentArr.size(), 3u);
    EXPECT_EQ(video->commentArr[0]->comment, "跳得真好");
    EXPECT_EQ(video->commentArr[0]->addTime, "刚刚");
    EXPECT_EQ(video->commentArr[0]->nickName, "小美");
    EXPECT_TRUE(driver.sees("评论(3)"));
    EXPECT_TRUE(driver.sees("刚刚"));
    EXPECT_EQ(video->textView->text(), "来都来了，发条弹幕吧");
    // Play goes on where it stopped.
    EXPECT_TRUE(isPlaying(*video));

    // One second after the position it was posted at, the comment stands at the top of the
    // picture, large and in the accent colour; like every other comment it is not underlined.
    driver.advance(1.6);
    auto own = flyingComment("跳得真好");
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->underLineEnable);
    EXPECT_LT(own->frame().y(), 30);
}

TEST_F(VideoDetailTest, ACommentBeforePlayHasBegunIsTimedJustAfterTheStart)
{
    // The video breaks off at its first byte: play never begins.
    server().setDelivery("video/sample.mp4", { 0, -1, 0 });
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->player->currentPlayTime(), 0);
    typeComment("第一");
    driver.tap("#sendButton");
    settle();
    const double sent = std::atof(lastParams("activity/addComment")["videoTime"].c_str());
    EXPECT_GE(sent, 0.05 - 1e-6);
    EXPECT_LE(sent, 1.04 + 1e-6);
    EXPECT_NEAR(video->player->currentPlayTime(), sent, 1e-6);
}

TEST_F(VideoDetailTest, TheCommentBarKeepsToThirtyCharactersAndSendsOnReturn)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    // Sending the placeholder sends nothing.
    driver.tap("#sendButton");
    settle();
    EXPECT_TRUE(server().requestsTo("activity/addComment").empty());
    // Nor does a return in an empty bar, which stays open.
    typeComment("\n");
    EXPECT_TRUE(video->textView->isEditing());
    EXPECT_EQ(video->textView->text(), "");
    EXPECT_TRUE(server().requestsTo("activity/addComment").empty());

    typeComment(std::string(29, 'a') + "😀");
    EXPECT_EQ(video->textView->text(), std::string(29, 'a')) << "never half a character";
    typeComment("xyz");
    EXPECT_EQ(video->textView->text(), std::string(29, 'a') + "x");

    typeComment("\n");
    settle();
    ASSERT_EQ(server().requestsTo("activity/addComment").size(), 1u);
    EXPECT_EQ(lastParams("activity/addComment")["content"], std::string(29, 'a') + "x");
    EXPECT_FALSE(video->textView->isEditing());
    EXPECT_EQ(video->commentArr.front()->comment, std::string(29, 'a') + "x");
}

TEST_F(VideoDetailTest, ATextWithQueryCharactersArrivesWhole)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    typeComment("a&uId=1 b%20?#");

    driver.tap("#sendButton");
    settle();
    auto params = lastParams("activity/addComment");
    EXPECT_EQ(params["content"], "a&uId=1 b%20?#");
    EXPECT_EQ(params["uId"], uid);
}

TEST_F(VideoDetailTest, RefusedOrFailedPostsKeepTheText)
{
    struct Case {
        const char* name;
        devserver::Reply reply;
        const char* toast;
    } cases[] = {
        { "refused", { 200, "application/json", R"({"errorcode":"10002","result":{}})" }, "评论失败，请重试" },
        { "server down", { 500, "text/plain", "down" }, "评论失败，请稍后再试" },
    };
    auto video = openVideo();
    ASSERT_TRUE(video);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReply("activity/addComment", c.reply);
        typeComment(c.name);
        driver.tap("#sendButton");
        settle();
        EXPECT_TRUE(toastShows(c.toast));
        EXPECT_EQ(video->commentArr.size(), 2u);
        EXPECT_EQ(video->textView->text(), c.name);
        EXPECT_FALSE(video->isSendingComment());
        EXPECT_TRUE(video->textView->becomeFirstResponder());
        video->textView->setText("");
        driver.advance(2);
    }
}

TEST_F(VideoDetailTest, WhileAPostIsOutTheSendButtonWaits)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    server().setReply("activity/addComment",
                      { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})", 1.0 });
    typeComment("第一条");
    driver.tap("#sendButton");
    EXPECT_TRUE(video->isSendingComment());
    // The user types on while it is out; the second send waits for the first.
    typeComment("再来");
    EXPECT_EQ(video->textView->text(), "第一条再来");
    typeComment("\n");
    settle();
    ASSERT_EQ(server().requestsTo("activity/addComment").size(), 1u);
    EXPECT_EQ(video->commentArr.front()->comment, "第一条") << "the text sent, not the one shown later";
    EXPECT_EQ(video->textView->text(), "第一条再来") << "what was typed since stays";
    EXPECT_FALSE(video->isSendingComment());
}

TEST_F(VideoDetailTest, LikesCountUpAndDownAndARefusalIsTakenBack)
{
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
        server().clearReplies();
        if (step.reply)
            server().setReply("activity/addGood", *step.reply);
        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(likes(), step.likes);
        EXPECT_EQ(video->videoInfoCell->isLike(), step.isLike);
        EXPECT_EQ(video->islike, step.isLike);
        auto params = lastParams("activity/addGood");
        EXPECT_EQ(params["type"], step.typeSent);
        EXPECT_EQ(params["vId"], "2");
        EXPECT_EQ(params["uId"], uid);
    }
}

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
    EXPECT_TRUE(overlay->isHidden());

    typeComment("看不见");
    EXPECT_FALSE(isPlaying(*video));
    video->view()->endEditing(true);
    EXPECT_TRUE(isPlaying(*video));
    EXPECT_TRUE(overlay->isPlaying());
    EXPECT_TRUE(overlay->isHidden());

    driver.tap("#switchDanmku");
    driver.advance(0.3);
    EXPECT_FALSE(overlay->isHidden());
}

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
    driver.tap(video->shareView->targetButton(2));
    driver.advance(0.3);
    settle();
    auto& client = outside::ShareClient::shared();
    auto share = client.lastShare();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->services, std::vector<std::string> { "qq" });
    EXPECT_EQ(share->text, "");
    EXPECT_EQ(share->data.title, "分享了阿杰的视频，快来围观吧~");
    const std::string link = fnd::Settings::shared().web_host + "/share/2";
    EXPECT_EQ(share->data.links.at("qq"), link);
    ASSERT_TRUE(share->data.urlResource);
    EXPECT_EQ(share->data.urlResource->resourceType, 2);
    EXPECT_EQ(share->data.urlResource->url, link);
    EXPECT_TRUE(share->image) << "the video's cover goes along";
    EXPECT_EQ(share->presenter.lock(), video);
    EXPECT_TRUE(client.completeShare(outside::ShareClient::ResponseSuccess));
    EXPECT_EQ(driver.topClass(), "VDPlayAVideoViewController");
}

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
    EXPECT_TRUE(video->player->maskView()->startBtn->isSelected()) << "the play button is not touched";
}

TEST_F(VideoDetailTest, ScrollingTheVideoAwayBringsTheBarBack)
{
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
    for (bool pausedFirst : { false, true }) {
        SCOPED_TRACE(pausedFirst ? "paused by the user" : "playing");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.advance(1);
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
        EXPECT_TRUE(media.expired()) << "nothing keeps playing after the screen";
    }
}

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
    entries["result"][0]["videoUrl"] = server().url() + "/video/sample.mp4";
    server().setReplyJson("activity/VideoList", entries);
    pullDown("#tableView");
    tapAndSettle("#controlButton");
    auto video = screen();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->type, 0);
    server().clearRequests();

    std::weak_ptr<media::Player> media = video->player->player();
    tapAndSettle("#signButton");
    EXPECT_EQ(driver.top(), detail);
    EXPECT_EQ(detail->activityID, "7");
    EXPECT_EQ(lastParams("activity/ActivityInfo")["actId"], "7");
    EXPECT_FALSE(driver.top()->navigationController()->isNavigationBarHidden());
    video.reset();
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
            video->player->startAction(*start);
            video->view()->endEditing(true);
            driver.advance(0.3);
        } else {
            video->view()->endEditing(true);
            driver.advance(0.3);
            EXPECT_TRUE(isPlaying(*video));
            driver.tap(start);
        }
        EXPECT_FALSE(start->isSelected());
        EXPECT_FALSE(isPlaying(*video));

        tapAndSettle("#signButton");
        ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
        driver.back();
        settle();
        ASSERT_EQ(driver.top(), video);
        EXPECT_FALSE(start->isSelected());
        EXPECT_FALSE(isPlaying(*video)) << "the user's pause holds";
        EXPECT_FALSE(video->player->danmakuView()->isPlaying());
        tapAndSettle("#backButton");
    }
}
