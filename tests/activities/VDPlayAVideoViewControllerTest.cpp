// The video screen: the video with its comments flying over it, the comment list and posting.

#include "VideoDetailFixture.h"

using fnd::Value;

using namespace video_detail_test;

TEST_F(VideoDetailTest, OpensPlayingWithItsRowAndCommentsFlyingOverThePicture)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->title(), "视频详情");
    EXPECT_TRUE(driver.top()->navigationController()->isNavigationBarHidden());
    // Asserting exactly one request first means lastParams reads the only commentList call, which
    // carries the user id and "2" as the video id.
    ASSERT_EQ(server().requestsTo("activity/commentList").size(), 1u);
    EXPECT_EQ(lastParams("activity/commentList"), (std::map<std::string, std::string> { { "uId", uid }, { "vId", "2" } }));

    // The video heads the table, as wide as it is high, and plays.
    EXPECT_EQ(video->tableView->tableHeaderView(), video->player);
    const double width = ui::Screen::main().bounds().width();
    // The frame's height equals the screen width, so the picture is square on any screen.
    EXPECT_EQ(video->player->frame(), ui::Rect(0, 0, width, width));
    // The play button is selected while the video plays; other tests check it goes unselected on
    // pause and on leaving.
    EXPECT_TRUE(video->player->maskView()->startBtn->isSelected());
    EXPECT_TRUE(isPlaying(*video));

    // All these come from the default replies; "评论(2)" matches the two rows in commentArr.
    for (const char* text : { "阿杰", "#街舞表演#", "208次播放", "分享", "评论(2)", "太好听了！", "路人甲", "2016-03-02 21:00", "小明" })
        EXPECT_TRUE(driver.sees(text)) << text;
    ASSERT_EQ(video->commentArr.size(), 2u);
    EXPECT_EQ(video->commentArr[1]->comment, "主播加油");
    EXPECT_EQ(likes(), "12");
    EXPECT_EQ(video->videoInfoCell->isLike(), 0);
    EXPECT_EQ(video->videoInfoCell->titleLabel->textColor(), colorWithHexString("ff9c00"));
    // Section 0 holds the 106-point info row; section 1, under its 40-point header, holds the
    // comment rows.
    EXPECT_EQ(video->tableView->rectForRow({ 0, 0 }).height(), 106);
    EXPECT_EQ(video->tableView->rectForHeaderInSection(1).height(), 40);

    // Each comment flies at its own time: "太好听了！" at 1.5 s, "主播加油" at 3 s.
    ASSERT_EQ(video->danmakuArr.size(), 2u);
    // The attribute string starts with the show time in milliseconds, 1.5 s giving 1500, and ends
    // with the colour and the comment's Id, 101.
    EXPECT_EQ(*video->danmakuArr[0]->p, "1500,0,0,ffffff,101");
    EXPECT_TRUE(video->player->danmakuView()->isPrepared());
    driver.advance(1.5);
    EXPECT_TRUE(flyingComment("太好听了！"));
    // At 1.5 s only the first comment's moment has come; the second waits a further 1.5 s to reach
    // 3 s.
    EXPECT_FALSE(flyingComment("主播加油"));
    driver.advance(1.5);
    EXPECT_TRUE(flyingComment("主播加油"));
}

// Each case opens a fresh screen against one reply other than ok: "nothing stored" stays silent
// and keeps the reply's like count of 7, while a refusal or a server error shows the load-failure
// toast and leaves the count at 0.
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
        // Comparing with whether a toast is expected checks both that it shows and that it stays
        // away.
        EXPECT_EQ(toastShows("评论数据加载失败"), !c.toast.empty());
        EXPECT_EQ(likes(), c.likes);
        EXPECT_TRUE(video->commentArr.empty());
        EXPECT_EQ(video->tableView->numberOfRowsInSection(1), 0);
        // Without a list the overlay is ready all the same, so the user's own comment flies.
        EXPECT_TRUE(video->player->danmakuView()->isPrepared());
        // Going back and letting two seconds pass ends the case before the next one opens its own
        // screen.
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
    // A posted comment is timed one second after the position it was sent at, so 1.5 s of play
    // carries past its moment.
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
    // Count and heart stay as they were: without a connection a like is not applied locally.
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
    // The position is read while play is paused, so it is the one the post must carry.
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
    // videoTime is the position printed with %f, six decimals, so a position of 3.5 would be sent
    // as "3.500000".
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
    // A y under 30 puts the comment in the top band of the picture.
    EXPECT_LT(own->frame().y(), 30);
}

// Play never starts, so the position stays 0; the posted time must still fall between 0.05 and
// 1.04 s and the player is moved to it.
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
    // atof reads the six-decimal string back; the 1e-6 margins cover that printing.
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

    // 29 letters plus an emoji of two UTF-16 units would make 31, so the emoji is left out whole.
    typeComment(std::string(29, 'a') + "😀");
    EXPECT_EQ(video->textView->text(), std::string(29, 'a')) << "never half a character";
    typeComment("xyz");
    // With 29 units taken only one more fits, so "x" goes in and "yz" are dropped.
    EXPECT_EQ(video->textView->text(), std::string(29, 'a') + "x");

    typeComment("\n");
    settle();
    ASSERT_EQ(server().requestsTo("activity/addComment").size(), 1u);
    EXPECT_EQ(lastParams("activity/addComment")["content"], std::string(29, 'a') + "x");
    EXPECT_FALSE(video->textView->isEditing());
    EXPECT_EQ(video->commentArr.front()->comment, std::string(29, 'a') + "x");
}

// The content arrives whole, and the "&uId=1" inside it does not replace the user's own uId
// parameter.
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
        // The sending flag is cleared after either failure, so the bar is not left covered.
        EXPECT_FALSE(video->isSendingComment());
        // The text view can take focus again, which it cannot while a post is out.
        EXPECT_TRUE(video->textView->becomeFirstResponder());
        video->textView->setText("");
        driver.advance(2);
    }
}

TEST_F(VideoDetailTest, WhileAPostIsOutNothingMoreCanBeTypedOrSent)
{
    auto video = openVideo();
    ASSERT_TRUE(video);
    // The server holds back the addComment reply until release, keeping the post out while the
    // checks run.
    driver.hold("activity/addComment");
    typeComment("第一条");
    driver.tap("#sendButton");
    EXPECT_TRUE(video->isSendingComment());
    // The screen is covered until the reply is handled: no second comment can go out.
    EXPECT_THROW(driver.type("#textView", "再来"), vt::DriverError);
    EXPECT_THROW(driver.tap("#sendButton"), vt::DriverError);
    driver.release("activity/addComment");
    settle();
    ASSERT_EQ(server().requestsTo("activity/addComment").size(), 1u);
    EXPECT_EQ(video->commentArr.front()->comment, "第一条");
    EXPECT_FALSE(video->isSendingComment());
}
