// The video screen's likes when the list did not tell the count, when it tells whether the user
// likes the video in a number other than 0 or 1, and when a press is accepted after the list was
// read, on this screen or on one the host left.

#include "VideoDetailFixture.h"

#include "platform/http/Reachability.h"

#include <optional>

using fnd::Value;

using namespace video_detail_test;

TEST_F(VideoDetailTest, ALikeWithoutAListCountsOnWhatWasShown)
{
    // No list tells the count: each accepted press counts on what was shown before, and one
    // request goes for each.
    struct Case {
        const char* name;
        std::optional<devserver::Reply> list;   // none: the screen is opened offline
    } cases[] = {
        { "list refused", jsonReply(commentListReply("10002", "0", "12")) },
        { "server down", devserver::Reply { 500, "text/plain", "down" } },
        { "opened offline, liked back online", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.list)
            server().setReply("activity/commentList", *c.list);
        else
            http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
        driver.settle();
        auto video = openVideo();
        ASSERT_TRUE(video);
        if (!c.list) {
            http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
            driver.settle();
        }
        ASSERT_EQ(likes(), "0");
        server().clearRequests();

        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(video->videoInfoCell->isLike(), 1);
        EXPECT_EQ(likes(), "1") << "never none under a full heart";
        ASSERT_EQ(server().requestsTo("activity/addGood").size(), 1u);
        EXPECT_EQ(lastParams("activity/addGood")["type"], "1");

        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(video->videoInfoCell->isLike(), 0);
        EXPECT_EQ(likes(), "0");
        EXPECT_EQ(server().requestsTo("activity/addGood").size(), 2u);

        server().clearReplies();
        driver.tap("#backButton");
        settle();
    }
}

TEST_F(VideoDetailTest, TheListsHeartIsReadAsLikedOrNot)
{
    // Any number but 0, or true, says the user likes the video: his like is one of "goodNum".
    struct Case {
        Value isHeart;
        int heart;
        std::string shown, afterPress, afterSecondPress;
    } cases[] = {
        { "0", 0, "12", "13", "12" },
        { "1", 1, "12", "11", "12" },
        { "2", 1, "12", "11", "12" },
        { "-1", 1, "12", "11", "12" },
        { "1.0", 1, "12", "11", "12" },
        { 1, 1, "12", "11", "12" },
        { true, 1, "12", "11", "12" },
        { false, 0, "12", "13", "12" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isHeart " << c.isHeart.dump());
        Value list = commentListReply("00000:ok", "", "12");
        list["isHeart"] = c.isHeart;
        server().setReplyJson("activity/commentList", list);
        auto video = openVideo();
        ASSERT_TRUE(video);
        EXPECT_EQ(video->videoInfoCell->isLike(), c.heart);
        EXPECT_EQ(likes(), c.shown);

        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(lastParams("activity/addGood")["type"], c.heart ? "0" : "1");
        EXPECT_EQ(video->islike, 1 - c.heart);
        EXPECT_EQ(likes(), c.afterPress);

        driver.tap("#likeButton");
        settle();
        EXPECT_EQ(video->islike, c.heart);
        EXPECT_EQ(likes(), c.afterSecondPress);

        server().clearReplies();
        driver.tap("#backButton");
        settle();
    }
}

TEST_F(VideoDetailTest, ALikeAcceptedAfterTheHostCameBackShowsOnTheNewScreen)
{
    // The press is slow: the host goes back and opens the video again, and the new screen's list,
    // read before the press was stored, shows the likes as they were. Then the press is accepted:
    // the new screen shows it, and asks for the likes again. Where no newer count can be had, it
    // counts the press on what it last read.
    struct Case {
        const char* name;
        bool like;                                 // a like, or an unlike of a liked video
        std::optional<devserver::Reply> askedAgain;   // none: the phone is offline by then
        const char* shown;
    } cases[] = {
        { "like, the list asked again", true, jsonReply(commentListReply("00000:ok", "1", "13")), "13" },
        { "like, the list asked again refused", true, jsonReply(commentListReply("10099", "0", "0")), "13" },
        { "like, the list asked again failed", true, devserver::Reply { 500, "text/plain", "down" }, "13" },
        { "like, offline", true, std::nullopt, "13" },
        { "unlike, the list asked again", false, jsonReply(commentListReply("00000:ok", "0", "12")), "12" },
        { "unlike, the list asked again refused", false, jsonReply(commentListReply("10099", "1", "99")), "12" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Value before = c.like ? commentListReply("00000:ok", "0", "12") : commentListReply("00000:ok", "1", "13");
        server().setReplyJson("activity/commentList", before);
        driver.hold("activity/addGood");
        auto first = openVideo();
        ASSERT_TRUE(first);
        driver.tap("#likeButton");
        driver.settle();
        ASSERT_EQ(server().held().size(), 1u);
        driver.tap("#backButton");
        settle();
        first.reset();

        auto video = openVideo();
        ASSERT_TRUE(video);
        ASSERT_EQ(likes(), c.like ? "12" : "13");
        ASSERT_EQ(video->videoInfoCell->isLike(), c.like ? 0 : 1);
        server().clearRequests();
        nextListsAnswer(c.askedAgain);

        driver.release("activity/addGood");
        settle();
        EXPECT_EQ(likes(), c.shown);
        EXPECT_EQ(video->videoInfoCell->isLike(), c.like ? 1 : 0);
        EXPECT_EQ(video->islike, c.like ? 1 : 0);
        EXPECT_EQ(server().requestsTo("activity/commentList").size(), c.askedAgain ? 1u : 0u);

        leaveVideo();
    }
}

TEST_F(VideoDetailTest, ALikeAcceptedBeforeASlowListCountsOnItWhenNoNewerCountComes)
{
    // The list is slow and the like is accepted first: the list, asked before the like, is asked
    // again; when that answer cannot be had, the count is the one the slow list read plus the
    // like, whether or not the server had stored the like when it read the list.
    struct Case {
        const char* name;
        Value slowList;
        std::optional<devserver::Reply> askedAgain;   // none: the phone is offline by then
    } cases[] = {
        { "refused", commentListReply("00000:ok", "0", "12"), jsonReply(commentListReply("10099", "0", "0")) },
        { "server down", commentListReply("00000:ok", "0", "12"), devserver::Reply { 500, "text/plain", "down" } },
        { "offline", commentListReply("00000:ok", "0", "12"), std::nullopt },
        { "the slow list counts the like, refused", commentListReply("00000:ok", "1", "13"), jsonReply(commentListReply("10099", "0", "0")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server().setReplyJson("activity/commentList", c.slowList);
        driver.hold("activity/commentList");
        auto video = openVideo();
        ASSERT_TRUE(video);
        driver.tap("#likeButton");
        settle();
        ASSERT_EQ(server().requestsTo("activity/addGood").size(), 1u);
        server().clearRequests();
        nextListsAnswer(c.askedAgain);

        driver.release("activity/commentList");
        settle();
        EXPECT_EQ(server().requestsTo("activity/commentList").size(), c.askedAgain ? 1u : 0u) << "asked again";
        EXPECT_EQ(likes(), "13");
        EXPECT_EQ(video->videoInfoCell->isLike(), 1);

        leaveVideo();
    }
}
