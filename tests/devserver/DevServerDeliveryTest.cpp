/*
 * Exercises per-file delivery rules on video files and the holding of API replies until a test
 * lets them go. Requests run on threads of their own because a held reply blocks its client. Each
 * check first waits, within a time limit, for the server or those threads to reach a state, then
 * reads it. The fixture keeps every thread's status line and body in order of arrival, under a
 * mutex. Its teardown releases held replies before joining the threads.
 */
#include "devserver/DevServerFixture.h"

namespace {

using namespace devserver_test;

TEST_F(DevServerTest, ADeliveryStopsHalfWayOrWaitsUntilReleased)
{
    // Ten thousand bytes make the cut at 4000 and the hold at 3000 fall well inside the file.
    const std::string bytes(10000, 'x');
    writeFile(data_ / "video/clip.mp4", bytes);

    // The test expects this rule to end the body after 4000 bytes.
    server_->setDelivery("video/clip.mp4", {0, -1, 4000});
    std::string received;
    // The callback returns true each time so that the client itself never stops reading; any
    // shortfall must come from the server.
    auto cut = client_->Get("/video/clip.mp4", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    // A Result that converts to false is how the client reports the connection closing early.
    EXPECT_FALSE(cut) << "the connection closes before the length it announced";
    EXPECT_EQ(received.size(), 4000u);

    // This rule is expected to stop the body at 3000 bytes until releaseHeld is called, so the
    // read must run on its own thread.
    server_->setDelivery("video/clip.mp4", {0, 3000, -1});
    std::atomic<size_t> arrived{0};
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", server_->port());
        client.Get("/video/clip.mp4", [&](const char*, size_t length) {
            arrived += length;
            return true;
        });
    });
    // The wait has a deadline so that a server that never sends 3000 bytes fails the check below
    // instead of hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (arrived < 3000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The extra pause gives any bytes past the offset time to arrive, so an equal count below
    // shows the server is really holding.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(arrived.load(), 3000u) << "held at the offset";
    server_->releaseHeld();
    reader.join();
    // After release the rest follows on the same connection, giving the whole 10000 bytes.
    EXPECT_EQ(arrived.load(), bytes.size());
}

// Requests sent from threads of their own, so that the test can look at the server while their
// replies are held.
class HeldRepliesTest : public DevServerTest {
protected:
    // Each client thread blocks until its reply comes, so held replies are released before the
    // joins and the base teardown stops the server only after that.
    void TearDown() override
    {
        server_->release("");
        for (auto& client : clients_)
            client.join();
        DevServerTest::TearDown();
    }

    // The target is signed on the calling thread with today's day. The thread sends it with URL
    // encoding off, so the token matches the bytes sent. It then records "path status", or "(no
    // reply)" when no response came, along with the body or an empty one. Entries therefore follow
    // the order in which replies arrive, not the order of sending.
    void send(const std::string& pathWithQuery)
    {
        const std::string target = signedTarget(server_->url(), pathWithQuery, today());
        clients_.emplace_back([this, target, pathWithQuery] {
            httplib::Client client("127.0.0.1", server_->port());
            client.set_url_encode(false);
            auto res = client.Get(target.c_str());
            std::lock_guard lock(mutex_);
            answered_.push_back(pathWithQuery + (res ? " " + std::to_string(res->status) : " (no reply)"));
            bodies_.push_back(res ? res->body : "");
        });
    }

    // Real threads take real time: wait (bounded) until the server or the clients got so far.
    template<class Done>
    static bool eventually(Done done)
    {
        // Checks every 2 ms for at most 10 s, then tests done() once more, so a condition that
        // turns true right at the deadline still counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }

    // The count of held requests is read before sending, so the wait succeeds only once this
    // request has been recorded as held. A request that is answered at once therefore fails here.
    void sendAndWaitHeld(const std::string& pathWithQuery)
    {
        const size_t before = server_->held().size();
        send(pathWithQuery);
        ASSERT_TRUE(eventually([&] { return server_->held().size() > before; })) << pathWithQuery;
    }

    // Returns a copy taken under the lock, because client threads may append while the test reads.
    std::vector<std::string> answered()
    {
        std::lock_guard lock(mutex_);
        return answered_;
    }

    std::vector<std::string> bodies()
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

    std::vector<std::thread> clients_;
    std::mutex mutex_;
    std::vector<std::string> answered_;
    std::vector<std::string> bodies_;
};

TEST_F(HeldRepliesTest, AreRecordedOnArrivalAndSentOnlyWhenReleased)
{
    // The stored prefix drops the leading slash, as the next check shows.
    server_->hold("/user/");   // written as a script would, with the slash
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"user/"});
    sendAndWaitHeld("user/memberlogin?phone=1");
    sendAndWaitHeld("user/memberlogin?phone=2");
    sendAndWaitHeld("user/getVersion?v=1");
    // The fixture's own client runs on this thread; it can block here only if the path were held.
    auto other = get(signedTarget(server_->url(), "platform/getBanner?x=1", today()));
    ASSERT_TRUE(other) << "a path not held is answered at once";

    const auto received = server_->requests();
    // Three held requests plus the one answered at once make four.
    ASSERT_EQ(received.size(), 4u) << "held requests count as received";
    const auto held = server_->held();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].params.at("phone"), "1");
    EXPECT_EQ(held[1].params.at("phone"), "2");
    EXPECT_EQ(held[2].path, "user/getVersion");
    // The short pause gives a reply the chance to slip out; none may.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(answered().empty());

    // Releases only the oldest held request under the prefix: phone=1, not phone=2.
    EXPECT_EQ(server_->release("user/memberlogin", 1), 1u) << "the oldest of the prefix";
    ASSERT_TRUE(eventually([&] { return answered().size() == 1; }));
    EXPECT_EQ(answered()[0], "user/memberlogin?phone=1 200");
    EXPECT_EQ(server_->held().size(), 2u);
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"user/"}) << "a counted release keeps holding";

    // Now held are phone=2, getVersion and phone=3, which is why releasing "user/" returns 3.
    sendAndWaitHeld("user/memberlogin?phone=3");
    EXPECT_EQ(server_->release("user/nothing"), 0u);
    EXPECT_EQ(server_->release("user/"), 3u);
    EXPECT_TRUE(server_->held().empty());
    EXPECT_TRUE(server_->heldPrefixes().empty()) << "releasing all stops holding";
    ASSERT_TRUE(eventually([&] { return answered().size() == 4; }));
    // With holding stopped, a request under the same prefix is answered directly.
    auto late = get(signedTarget(server_->url(), "user/memberlogin?phone=4", today()));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
}

TEST_F(HeldRepliesTest, TheNewestOfRequestsAlikeCanGoFirst)
{
    server_->hold("user/memberlogin");
    // Each request is sent after its own reply is set: the first with n 1, the second with n 2.
    // The bodies below show that a held request keeps the reply it had on arrival.
    for (const char* reply : { R"({"n":1})", R"({"n":2})" }) {
        server_->setReplyJson("user/memberlogin", fnd::parseJsonOrThrow(reply));
        sendAndWaitHeld("user/memberlogin?phone=1");
    }
    EXPECT_EQ(server_->releaseNewest("user/nothing"), 0u);
    // The newest request is the second one, so its n 2 body comes back first.
    EXPECT_EQ(server_->releaseNewest("user/memberlogin"), 1u);
    ASSERT_TRUE(eventually([&] { return bodies().size() == 1; }));
    EXPECT_NE(bodies()[0].find("\"n\":2"), std::string::npos) << bodies()[0];
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"user/memberlogin"}) << "it keeps holding";
    EXPECT_EQ(server_->releaseNewest("user/memberlogin"), 1u);
    ASSERT_TRUE(eventually([&] { return bodies().size() == 2; }));
    EXPECT_NE(bodies()[1].find("\"n\":1"), std::string::npos) << bodies()[1];
    // Both have gone, so a further call finds none and returns 0.
    EXPECT_EQ(server_->releaseNewest("user/memberlogin"), 0u);
}

TEST_F(HeldRepliesTest, AHeldReplyCanBeChangedWhileItWaits)
{
    server_->hold("user/memberlogin");
    server_->setReplyJson("user/memberlogin", fnd::parseJsonOrThrow(R"({"n":1})"));
    sendAndWaitHeld("user/memberlogin?phone=1");
    // A prefix that matches no held request changes nothing and returns 0.
    EXPECT_EQ(server_->answerHeld("user/nothing", { 200, "application/json", R"({"n":0})" }), 0u);
    // Replaces the reply of the one waiting request; the stored reply for the path stays at n 1,
    // as the request after release shows.
    EXPECT_EQ(server_->answerHeld("user/memberlogin", { 200, "application/json", R"({"n":2})" }), 1u);
    server_->release("user/memberlogin");
    ASSERT_TRUE(eventually([&] { return bodies().size() == 1; }));
    EXPECT_NE(bodies()[0].find("\"n\":2"), std::string::npos) << bodies()[0];
    // Only the reply that waited changed.
    auto next = get(signedTarget(server_->url(), "user/memberlogin?phone=2", today()));
    ASSERT_TRUE(next);
    EXPECT_NE(next->body.find("\"n\":1"), std::string::npos) << next->body;
}

TEST_F(HeldRepliesTest, ReleasingAPrefixStopsHoldingTheNarrowerOnesOnly)
{
    // Three distinct prefixes; the second hold of "user/" does not add a fourth.
    server_->hold("user/memberlogin");
    server_->hold("user/");
    server_->hold("platform/");
    server_->hold("user/");   // once is enough
    EXPECT_EQ(server_->heldPrefixes().size(), 3u);
    // "user/memberlogin" goes too, because it lies under "user/"; "platform/" is not under it and
    // stays.
    server_->release("user/");
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"platform/"});
}

TEST_F(HeldRepliesTest, AStoppingServerDropsThemWithoutWaiting)
{
    server_->hold("user/memberlogin");
    sendAndWaitHeld("user/memberlogin?phone=1");
    // Stopping must not wait for the held reply to be released.
    const auto stopping = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
    // The client thread still finishes and records an entry, with or without a reply, and nothing
    // stays held.
    ASSERT_TRUE(eventually([&] { return answered().size() == 1; }));
    EXPECT_TRUE(server_->held().empty());
}

}
