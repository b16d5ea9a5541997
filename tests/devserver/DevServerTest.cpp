/*
 * Checks the API side of the server. Tokens are checked against the exact target sent and the
 * UTC+8 day taken from the Date header. Requests are logged in order with decoded parameters, even
 * from parallel clients. Replies come from fixtures, overrides or a default envelope, with
 * optional delay. The tests also cover the Date header, restarts and pointing the shared settings
 * at the server. All targets are built with the fixture's own signing helpers.
 */
#include "devserver/DevServerFixture.h"

namespace {

using namespace devserver_test;

TEST_F(DevServerTest, ChecksTheTokenOverTheTargetAsSent)
{
    // A fixed Date header lets the test sign for a known day.
    server_->setDateHeader("Sun, 06 Nov 1994 20:49:37 GMT");   // 20:49 UTC is already the 7th at UTC+8
    const std::string host = server_->url();
    const std::string day = "19941107";
    const std::string escaped = "user/memberlogin?name=%E5%BC%A0%E4%B8%89&note=a+b";

    struct Case {
        const char* name;
        std::string target;
        bool valid;
    };
    // Only signatures over the exact target text with the right prefix, suffix, host and UTC+8 day
    // are valid. A decoded query, the UTC day, another host, a token over the path alone, no token
    // or upper-case hex must all fail.
    const Case cases[] = {
        {"query form", signedTarget(host, "user/memberlogin?phone=138&pwd=x", day), true},
        {"path-only form", signedTarget(host, "user/memberlogin", day), true},
        {"escaped query signed as escaped", signedTarget(host, escaped, day), true},
        {"escaped query signed as decoded",
         "/" + escaped + "&token=" + token(host, "user/memberlogin?name=张三&note=a+b", day), false},
        {"wrong suffix", "/user/memberlogin?phone=1&token=" + token(host, "user/memberlogin?phone=1", day, kPrefix, "xxxxx"),
         false},
        {"wrong prefix", "/user/memberlogin?phone=1&token=" + token(host, "user/memberlogin?phone=1", day, "xxxxx"),
         false},
        {"UTC day instead of UTC+8", signedTarget(host, "user/memberlogin?phone=1", "19941106"), false},
        {"other host", signedTarget("http://api.example.com", "user/memberlogin?phone=1", day), false},
        {"signed without the query", "/user/memberlogin?phone=1&token=" + token(host, "user/memberlogin", day), false},
        {"no token", "/user/memberlogin?phone=1", false},
        {"upper-case hex", "/user/memberlogin?token=" + [&] {
             std::string t = token(host, "user/memberlogin", day);
             for (char& c : t)
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             return t;
         }(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearRequests();
        auto res = get(c.target);
        ASSERT_TRUE(res);
        // A refused token still gets status 200; the refusal is in the body.
        EXPECT_EQ(res->status, 200);
        const fnd::Value body = fnd::Value::parse(res->body);
        if (c.valid) {
            EXPECT_EQ(body["errorcode"], "00000:ok");
            EXPECT_EQ(body["result"]["uid"], "7");
        } else {
            EXPECT_EQ(body, (fnd::Value{{"errorcode", "10001"}, {"result", "token error"}}));
        }
        const auto received = server_->requests();
        ASSERT_EQ(received.size(), 1u);
        // Whether valid or not, each request is recorded once with the target exactly as sent.
        EXPECT_EQ(received[0].target, c.target);
        EXPECT_EQ(received[0].tokenValid, c.valid);
    }
}

TEST_F(DevServerTest, WithRealTimeDateAcceptsTodayAtUtcPlus8)
{
    const std::string host = server_->url();
    auto good = get(signedTarget(host, "user/memberlogin?phone=1", today()));
    ASSERT_TRUE(good);
    EXPECT_THAT(good->body, HasSubstr("00000:ok"));

    // Going back two days keeps the signed day different from today at any hour.
    const std::string yesterday = beijingDay(std::time(nullptr) - 2 * 24 * 3600);
    auto stale = get(signedTarget(host, "user/memberlogin?phone=1", yesterday));
    ASSERT_TRUE(stale);
    EXPECT_THAT(stale->body, HasSubstr("10001"));

    server_->setDateHeader("");   // the client then signs with its own clock
    auto undated = get(signedTarget(host, "user/memberlogin?phone=1", today()));
    ASSERT_TRUE(undated);
    EXPECT_THAT(undated->body, HasSubstr("00000:ok"));
}

// The path-only form is signed first and escaped afterwards, with the whole URL.
TEST_F(DevServerTest, PathOnlyFormMayBeSignedBeforeEscaping)
{
    const std::string host = server_->url();
    // The token is made over "news/list 2" before escaping, but the space goes out as %20. No
    // fixture exists for the path, so success shows as the default envelope.
    auto res = get("/news/list%202?token=" + token(host, "news/list 2", today()));
    ASSERT_TRUE(res);
    EXPECT_THAT(res->body, HasSubstr("00000:ok"));
    auto refused = get("/news/list%202?token=" + token(host, "news/list 3", today()));
    ASSERT_TRUE(refused);
    EXPECT_THAT(refused->body, HasSubstr("10001"));
    const auto received = server_->requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].path, "news/list 2");
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_FALSE(received[1].tokenValid);
}

TEST_F(DevServerTest, RecordsRequestsInOrderWithDecodedParams)
{
    const std::string host = server_->url();
    const std::string first = signedTarget(host, "user/sendcode?phone=13800138000&type=1", today());
    const std::string second = signedTarget(host, "platform/feedBack?uid=7&content=%E5%A5%BD%20ok&x=1+2", today());
    // Answered with the network date page and left out of the log, which is why only two requests
    // are counted below.
    ASSERT_TRUE(get("/"));   // the network date request is not an API request
    ASSERT_TRUE(get(first));
    ASSERT_TRUE(get(second));

    const auto all = server_->requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].path, "user/sendcode");
    // The raw query is everything after '?' as sent, token included.
    EXPECT_EQ(all[0].rawQuery, first.substr(first.find('?') + 1));
    // The token is not among the params, and values are decoded: %E5%A5%BD%20 becomes 好 and a
    // space, and '+' becomes a space.
    EXPECT_EQ(all[0].params, (std::map<std::string, std::string>{{"phone", "13800138000"}, {"type", "1"}}));
    EXPECT_EQ(all[1].path, "platform/feedBack");
    EXPECT_EQ(all[1].params,
              (std::map<std::string, std::string>{{"uid", "7"}, {"content", "好 ok"}, {"x", "1 2"}}));
    EXPECT_TRUE(all[1].tokenValid);

    ASSERT_EQ(server_->requestsTo("platform/feedBack").size(), 1u);
    EXPECT_TRUE(server_->requestsTo("user/memberlogin").empty());
    server_->clearRequests();
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(DevServerTest, RecordsEveryRequestOfParallelClients)
{
    const std::string target = signedTarget(server_->url(), "user/memberlogin?phone=1", today());
    // Six clients of fifteen requests each make 90 that must all be answered and recorded.
    constexpr int kClients = 6, kEach = 15;
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", server_->port());
            client.set_url_encode(false);
            for (int i = 0; i < kEach; ++i)
                if (auto res = client.Get(target.c_str()); res && res->status == 200)
                    ++answered;
        });
    // Meanwhile the test thread keeps changing and clearing replies and reading the log, so these
    // calls run alongside request handling. The changed path is one the clients never request, so
    // their answers stay the fixture's.
    for (int i = 0; i < 50; ++i) {
        server_->setReplyJson("user/other", {{"errorcode", std::to_string(i)}});
        (void)server_->requests();
        server_->clearReplies();
    }
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(answered, kClients * kEach);
    EXPECT_EQ(server_->requestsTo("user/memberlogin").size(), size_t(kClients * kEach));
}

TEST_F(DevServerTest, AnswersFromFixturesOverridesAndTheDefaultEnvelope)
{
    const std::string host = server_->url();
    const std::string login = signedTarget(host, "user/memberlogin?phone=1", today());

    auto fixture = get(login);
    ASSERT_TRUE(fixture);
    EXPECT_EQ(fixture->get_header_value("Content-Type"), "application/json");
    // The fixture's {{host}} placeholder comes back as the server's own URL.
    EXPECT_EQ(fnd::Value::parse(fixture->body)["result"]["headpic"], host + "/img/a.png");

    auto missing = get(signedTarget(host, "user/nothingHere?uid=1", today()));
    ASSERT_TRUE(missing);
    // A path with no fixture gets the success code with an empty object as result.
    EXPECT_EQ(fnd::Value::parse(missing->body), (fnd::Value{{"errorcode", "00000:ok"}, {"result", fnd::Value::object()}}));

    // An override replaces status, content type and body, and wins over the fixture.
    server_->setReply("user/memberlogin", Reply{503, "text/plain", "busy", 0});
    auto overridden = get(login);
    ASSERT_TRUE(overridden);
    EXPECT_EQ(overridden->status, 503);
    EXPECT_EQ(overridden->get_header_value("Content-Type"), "text/plain");
    EXPECT_EQ(overridden->body, "busy");

    server_->setReplyJson("user/memberlogin", {{"errorcode", "10006"}});
    auto json = get(login);
    ASSERT_TRUE(json);
    EXPECT_EQ(fnd::Value::parse(json->body)["errorcode"], "10006");

    // Clearing the overrides brings the fixture's reply back.
    server_->clearReplies();
    auto back = get(login);
    ASSERT_TRUE(back);
    EXPECT_EQ(fnd::Value::parse(back->body)["result"]["uid"], "7");
}

TEST_F(DevServerTest, DelaysAReplyButStopsWithoutWaitingItOut)
{
    const std::string target = signedTarget(server_->url(), "user/getVersion?uId=0", today());
    // The last Reply field here makes the reply take at least 300 ms.
    server_->setReply("user/getVersion", Reply{200, "application/json", R"({"errorcode":"00000:ok"})", 0.3});
    const auto begin = std::chrono::steady_clock::now();
    auto res = get(target);
    ASSERT_TRUE(res);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(300));

    server_->setReply("user/getVersion", Reply{200, "application/json", "{}", 60});
    std::thread waiting([this, target] {
        httplib::Client client("127.0.0.1", server_->port());
        client.set_url_encode(false);
        client.Get(target.c_str());
    });
    // Waits until the second request has reached the server and sits in its 60-second delay before
    // stopping.
    while (server_->requestsTo("user/getVersion").size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto stopping = std::chrono::steady_clock::now();
    server_->stop();
    // Stopping must not wait out the 60-second delay.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(10));
    waiting.join();
}

TEST_F(DevServerTest, DateHeaderIsRealOverriddenOrAbsent)
{
    auto real = get("/");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->status, 200);
    EXPECT_THAT(real->get_header_value("Content-Type"), HasSubstr("text/html"));
    std::tm tm{};
    const std::string date = real->get_header_value("Date");
    ASSERT_NE(strptime(date.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm), nullptr) << date;
    // The real Date header must parse and lie within a minute of this machine's clock.
    EXPECT_LT(std::abs(std::difftime(timegm(&tm), std::time(nullptr))), 60.0);

    // 16:00 UTC on 1 March is already 2 March at UTC+8, hence the signed day 20160302.
    server_->setDateHeader("Tue, 01 Mar 2016 16:00:00 GMT");
    auto fixed = get(signedTarget(server_->url(), "user/memberlogin?phone=1", "20160302"));
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->get_header_value("Date"), "Tue, 01 Mar 2016 16:00:00 GMT");
    EXPECT_THAT(fixed->body, HasSubstr("00000:ok"));

    server_->setDateHeader("");
    auto none = get("/");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_header("Date"));

    // nullopt, unlike the empty string, brings back the real Date header.
    server_->setDateHeader(std::nullopt);
    auto again = get("/");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->has_header("Date"));
}

TEST_F(DevServerTest, RestartsAndPointsTheSettingsAtItself)
{
    for (int i = 0; i < 5; ++i) {
        // Stopping twice in a row is allowed, and each restart must answer again.
        server_->stop();
        server_->stop();
        server_->start();
        // A new client is built each round from the port reported after this restart.
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get("/");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
    // The settings are shared by the whole process, so they are saved here and restored at the
    // end.
    const fnd::Settings saved = fnd::Settings::shared();
    server_->applyToSettings();
    const fnd::Settings& settings = fnd::Settings::shared();
    EXPECT_EQ(settings.api_host, server_->url());
    EXPECT_EQ(settings.upload_host, server_->url());
    EXPECT_EQ(settings.web_host, server_->url());
    EXPECT_EQ(settings.date_server, server_->url());
    EXPECT_EQ(server_->url(), "http://127.0.0.1:" + std::to_string(server_->port()));
    fnd::Settings::shared() = saved;
}

}
