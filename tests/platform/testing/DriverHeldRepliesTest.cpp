/*
 * Tests the driver's holding of server replies: once a path prefix is held, matching requests
 * reach the built-in server and wait there unanswered while others are answered at once. Settling
 * does not wait for held replies; `release` hands them over oldest first, optionally only a given
 * number, and `releaseNewest` hands over the latest one, each returning after the app has handled
 * what it released. The fixture's `ask` sends a request with the HTTP client, settles, and records
 * each handled request's path and query in reply order.
 */
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "SmallApp.h"

#include "devserver/DevServer.h"
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The app's side of a race: requests whose replies are noted in the order the app handles them.
class DriverHeldRepliesTest : public ::testing::Test {
protected:
    // `driver` refers into `harness`, so it is declared after it and initialised after it.
    vt::AppHarness harness { smallapp::smallApp() };
    vt::Driver& driver = harness.driver();
    http::HttpClient client;
    std::vector<std::string> handled;

    // Sends a request and lets it reach the server (answered, or held there).
    void ask(const std::string& pathWithQuery)
    {
        client.getRaw(harness.server().url() + "/" + pathWithQuery,
                      [this, pathWithQuery](int, std::string, std::string, auto) { handled.push_back(pathWithQuery); });
        driver.settle();
    }
};

TEST_F(DriverHeldRepliesTest, SettleDoesNotWaitForAHeldReplyAndReleaseHandsThemOverOneByOne)
{
    // Held with a leading slash and released below without one: both name the same path.
    driver.hold("/platform/MyLive");
    const auto begin = std::chrono::steady_clock::now();
    ask("platform/MyLive?page=1");
    ask("platform/MyLive?page=2");
    ask("platform/MyLive?page=3");
    ask("user/getVersion?v=1");
    // Settling must return quickly even though three replies stay held.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10)) << "settle waited for held replies";
    // Only the unheld request has been answered so far.
    EXPECT_EQ(handled, std::vector<std::string> { "user/getVersion?v=1" });
    EXPECT_EQ(harness.server().held().size(), 3u);
    EXPECT_EQ(harness.server().requests().size(), 4u) << "held requests count as received";

    // A count of 1 hands over only the oldest held reply, page 1.
    driver.release("platform/MyLive", 1);
    EXPECT_EQ(handled.back(), "platform/MyLive?page=1") << "the app has handled it when release returns";
    driver.release("platform/MyLive");
    EXPECT_EQ(handled, (std::vector<std::string> { "user/getVersion?v=1", "platform/MyLive?page=1",
                                                   "platform/MyLive?page=2", "platform/MyLive?page=3" }));
    EXPECT_TRUE(harness.server().held().empty());

    ask("platform/MyLive?page=4");
    EXPECT_EQ(handled.back(), "platform/MyLive?page=4") << "released all: the path is held no more";
}

TEST_F(DriverHeldRepliesTest, APrefixThatGoesIntoTheQueryLetsTheNewerReplyArriveFirst)
{
    // The prefix runs into the query, so only page 1 is held and page 2 is answered at once.
    driver.hold("platform/MyLive?page=1");
    ask("platform/MyLive?page=1");
    ask("platform/MyLive?page=2");
    driver.release("platform/MyLive");
    EXPECT_EQ(handled, (std::vector<std::string> { "platform/MyLive?page=2", "platform/MyLive?page=1" }));
}

TEST_F(DriverHeldRepliesTest, TheNewestOfRequestsAlikeCanBeAnsweredFirst)
{
    // Requests alike, path and query: only their order tells them apart, and the reply each
    // got when it arrived.
    std::vector<std::string> bodies;
    auto askAlike = [&](const std::string& reply) {
        // The reply is set before each request, so each held request keeps the body that was
        // current when it arrived.
        harness.server().setReply("img/face.png", { 200, "text/plain", reply });
        client.getRaw(harness.server().url() + "/img/face.png?uid=7",
                      [&bodies](int, std::string, std::string body, auto) { bodies.push_back(body); });
        driver.settle();
    };
    driver.hold("img/face.png");
    askAlike("first");
    askAlike("second");
    askAlike("third");
    // The newest held request, the one that arrived with "third", is answered first.
    driver.releaseNewest("img/face.png");
    EXPECT_EQ(bodies, std::vector<std::string> { "third" }) << "handled when release returns";
    EXPECT_EQ(harness.server().held().size(), 2u);
    driver.releaseNewest("img/face.png");
    // The one left after two newest-first releases is "first".
    driver.release("img/face.png");
    EXPECT_EQ(bodies, (std::vector<std::string> { "third", "second", "first" }));
    EXPECT_TRUE(harness.server().held().empty());
}

TEST(DriverHeldRepliesEndTest, AHarnessClosingWithRepliesHeldDoesNotWaitForThem)
{
    const auto begin = std::chrono::steady_clock::now();
    int handled = 0;
    {
        // The harness is destroyed at the closing brace with the reply still held.
        vt::AppHarness harness { smallapp::smallApp() };
        harness.driver().hold("user/");
        http::HttpClient client;
        client.getRaw(harness.server().url() + "/user/getVersion?v=1", [&handled](int, std::string, std::string, auto) { ++handled; });
        harness.driver().settle();
        EXPECT_EQ(handled, 0);
    }
    // Closing must not sit waiting for the held reply.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
}

TEST(DriverHeldRepliesEndTest, HoldingNeedsTheBuiltInServer)
{
    auto options = smallapp::smallApp();
    // Without the built-in server every holding call throws `DriverError`.
    options.startServer = false;
    vt::AppHarness harness { options };
    EXPECT_THROW(harness.driver().hold("user/"), vt::DriverError);
    EXPECT_THROW(harness.driver().release("user/"), vt::DriverError);
    EXPECT_THROW(harness.driver().releaseNewest("user/"), vt::DriverError);
}

}
