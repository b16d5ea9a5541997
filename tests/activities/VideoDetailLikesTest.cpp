// The video screen's likes when the list did not tell the count, and when it tells whether the
// user likes the video in a number other than 0 or 1.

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
        { "list refused", devserver::Reply { 200, "application/json", commentListReply("10002", "0", "12").dump() } },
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
    // Any number but 0 says the user likes the video: his like is one of "goodNum".
    struct Case {
        const char* isHeart;
        int heart;
        std::string shown, afterPress, afterSecondPress;
    } cases[] = {
        { "0", 0, "12", "13", "12" },
        { "1", 1, "12", "11", "12" },
        { "2", 1, "12", "11", "12" },
        { "-1", 1, "12", "11", "12" },
        { "1.0", 1, "12", "11", "12" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "isHeart " << c.isHeart);
        server().setReplyJson("activity/commentList", commentListReply("00000:ok", c.isHeart, "12"));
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
