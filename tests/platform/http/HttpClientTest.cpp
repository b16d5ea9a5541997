/*
 * Tests HttpClient against a local TestServer whose /reply handler sends the status, content type,
 * body and delay held in fixture fields under a mutex, so a test sets the reply with setReply
 * before each request. The fixture adopts the test thread as the main RunLoop. Tests drive that
 * loop with settle or runUntil until the request's work ends, and then check through HttpReplies
 * that each request ended in exactly one success or failure callback on the main thread. Extra
 * servers cover other cases: AnnouncingServer sends a misleading length, and SilentPort and
 * refusedUrl cover hanging and refused connections. The static helpers for content types, JSON
 * replies and list replies are also tested directly.
 */
#include "platform/http/HttpClient.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/SilentPort.h"
#include "platform/http/TestServer.h"

#include "support/AllocationWatch.h"
#include "support/HttpReplies.h"

#include "support/CannedReplyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>


using http::ErrorKind;
using http::HttpClient;

namespace {

// Answers every request on 127.0.0.1 with a header announcing `announced` bytes, sends 1000 of
// them and closes.
class AnnouncingServer : public vt::CannedReplyServer {
public:
    // The header announces `announced` bytes, but only 1000 follow before the connection closes,
    // so the body always ends short of what was announced.
    explicit AnnouncingServer(uint64_t announced)
        : CannedReplyServer("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(announced)
                            + "\r\nConnection: close\r\n\r\n" + std::string(1000, 'x'))
    {
    }
    std::string url() const { return CannedReplyServer::url("/picture"); }
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test thread must be the main loop before any request is made, since callbacks are
        // delivered there.
        fnd::RunLoop::main().adoptCurrentThread();
        server.server.Get("/reply", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            res.status = status;
            res.set_content(body, contentType.c_str());
            // The delay is copied and the lock released before sleeping, so a slow reply never
            // blocks setReply for the next case.
            double wait = delay;
            lock.unlock();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        });
        server.start();
    }
    void TearDown() override { fnd::RunLoop::main().reset(); }

    std::string replyUrl() const { return server.url() + "/reply"; }

    // The reply the server gives; set between requests (a slow reply may still be running).
    void setReply(int newStatus, std::string newType, std::string newBody, double newDelay = 0)
    {
        std::lock_guard lock(mutex);
        status = newStatus;
        contentType = std::move(newType);
        body = std::move(newBody);
        delay = newDelay;
    }

    std::mutex mutex;
    int status = 200;
    std::string contentType = "application/json";
    std::string body = R"({"errorcode":"00000:ok","result":{"n":1}})";
    double delay = 0;
    // Stops (and waits for its handlers) before the reply fields go away, after the client has
    // closed its kept-alive connections.
    TestServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, AcceptsJsonServedUnderEveryListedContentType)
{
    for (const char* type : { "application/json", "text/json", "text/javascript", "text/plain", "text/html",
                              "image/png", "Text/HTML; charset=UTF-8", "application/json;charset=utf-8" }) {
        SCOPED_TRACE(type);
        setReply(200, type, R"({"errorcode":"00000:ok","result":{"n":1}})");
        HttpReplies replies;
        client.get(replyUrl(), replies.success(), replies.failure());
        // Runs the main loop until the request's work has ended, giving up after the limit passed
        // to settle.
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_EQ(replies.successes, 1);
        EXPECT_EQ(replies.failures, 0);
        EXPECT_TRUE(replies.allOnMain);
        // The media type is matched without regard to case or parameters, as the mixed-case
        // "Text/HTML; charset=UTF-8" entry shows.
        EXPECT_EQ(replies.value["result"]["n"], 1);
    }
}

TEST_F(HttpClientTest, EachBadReplyEndsInOneFailureOnTheMainThread)
{
    struct Case {
        const char* name;
        int status;
        const char* contentType;
        const char* body;
        double delay;
        ErrorKind kind;
    };
    // Each case has its own failure kind. The HTML body and the truncated body fail to parse, 404
    // and 500 fail on status, application/xml is not an accepted type, and the 1.5 delay outlasts
    // the 0.4 timeout set below.
    const Case cases[] = {
        { "not json", 200, "text/html", "<html>oops</html>", 0, ErrorKind::Parse },
        { "truncated json", 200, "application/json", R"({"errorcode":)", 0, ErrorKind::Parse },
        { "not found", 404, "application/json", R"({"errorcode":"00000:ok"})", 0, ErrorKind::Status },
        { "server error", 500, "text/plain", "boom", 0, ErrorKind::Status },
        { "unlisted type", 200, "application/xml", R"({"errorcode":"00000:ok"})", 0, ErrorKind::ContentType },
        { "too slow", 200, "application/json", R"({"errorcode":"00000:ok"})", 1.5, ErrorKind::Timeout },
    };
    // The timeout applies to every case, but only the slow one exceeds it. That case's handler may
    // still be sleeping when the loop moves on.
    client.setTimeout(0.4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setReply(c.status, c.contentType, c.body, c.delay);
        HttpReplies replies;
        client.get(replyUrl(), replies.success(), replies.failure());
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_EQ(replies.successes, 0);
        EXPECT_EQ(replies.failures, 1);
        EXPECT_TRUE(replies.allOnMain);
        ASSERT_TRUE(replies.error);
        EXPECT_EQ(replies.error->kind, c.kind) << replies.error->message;
        EXPECT_FALSE(replies.error->message.empty());
        if (c.kind == ErrorKind::Status) {
            // The status is checked only for status failures.
            EXPECT_EQ(replies.error->status, c.status);
        }
    }
}

TEST_F(HttpClientTest, HostileOrEmptyBodiesEndInTheFailureBlock)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        ErrorKind kind;
    };
    // 30000 nested arrays, so the reply is refused as too deep rather than parsed.
    const std::string deep = std::string(R"({"errorcode":"00000:ok","version":)") + std::string(30000, '[')
        + std::string(30000, ']') + "}";
    // The result string alone is maxJsonBytes long, so the body exceeds the limit by its envelope.
    // It fails as a transport error, which means it is stopped while being read, not by the
    // parser.
    const std::string huge = R"({"errorcode":"00000:ok","result":")" + std::string(fnd::maxJsonBytes, 'x') + "\"}";
    // Empty, blank and 204 bodies all fail to parse, and so does a bare number, so a reply must
    // have an object at its top level.
    const Case cases[] = {
        { "empty 200", 200, "", ErrorKind::Parse },
        { "blank 200", 200, " \r\n\t ", ErrorKind::Parse },
        { "no content", 204, "", ErrorKind::Parse },
        { "nested 30000 deep", 200, deep, ErrorKind::Parse },
        { "longer than the limit", 200, huge, ErrorKind::Transport },
        { "a bare number", 200, "42", ErrorKind::Parse },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setReply(c.status, "application/json", c.body);
        HttpReplies replies;
        client.get(replyUrl(), replies.success(), replies.failure());
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_EQ(replies.successes, 0);
        EXPECT_EQ(replies.failures, 1);
        ASSERT_TRUE(replies.error);
        EXPECT_EQ(replies.error->kind, c.kind) << replies.error->message;
    }

    // Nesting up to the limit is still a reply.
    const std::string deepest = std::string(R"({"v":)") + std::string(fnd::maxJsonDepth - 1, '[')
        + std::string(fnd::maxJsonDepth - 1, ']') + "}";
    setReply(200, "application/json", deepest);
    HttpReplies replies;
    client.get(replyUrl(), replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportFailure)
{
    HttpReplies replies;
    // refusedUrl gives an address where the connection is refused, so no reply ever starts.
    client.get(refusedUrl() + "/x", replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.failures, 1);
    ASSERT_TRUE(replies.error);
    EXPECT_EQ(replies.error->kind, ErrorKind::Transport);
}

TEST_F(HttpClientTest, AbsentCallbacksAreNotCalledAndTheWorkStillEnds)
{
    // With no callbacks given, the request must still end and release its work, whether it
    // succeeds or fails.
    client.get(replyUrl(), nullptr, nullptr);
    EXPECT_TRUE(fnd::RunLoop::main().settle(10));
    setReply(404, "text/plain", "missing");
    client.get(replyUrl(), nullptr, nullptr);
    EXPECT_TRUE(fnd::RunLoop::main().settle(10));
    // No work is left counted once both requests end.
    EXPECT_EQ(fnd::RunLoop::main().outstandingWork(), 0);
}

TEST_F(HttpClientTest, OtherProtocolsAreRefused)
{
    HttpReplies replies;
    // A file: URL is refused with a failure rather than being read.
    client.get("file:///etc/hostname", replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 0);
    EXPECT_EQ(replies.failures, 1);
}

TEST_F(HttpClientTest, ARedirectIsNeverFollowed)
{
    // Atomic because the handlers run on the server's threads.
    std::atomic<int> followed = 0;
    server.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target", 302); });
    server.server.Get("/target", [&](const httplib::Request&, httplib::Response& res) {
        ++followed;
        res.set_content(R"({"errorcode":"00000:ok"})", "application/json");
    });
    HttpReplies replies;
    // All three ways of fetching, get, getRaw and getSync, must report the 302 itself, and none
    // may reach /target.
    client.get(server.url() + "/moved", replies.success(), replies.failure());
    int rawStatus = 0;
    client.getRaw(server.url() + "/moved", [&](int status, std::string, std::string, std::optional<http::Error>) { rawStatus = status; });
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.failures, 1);
    ASSERT_TRUE(replies.error);
    EXPECT_EQ(replies.error->kind, ErrorKind::Status);
    EXPECT_EQ(replies.error->status, 302);
    EXPECT_EQ(rawStatus, 302);
    auto head = HttpClient::getSync(server.url() + "/moved", 2);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 302);
    EXPECT_EQ(followed, 0);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceEachAnswerOnce)
{
    // The vector is sized once and never grows, so its elements stay at fixed addresses while the
    // callbacks made from them are pending.
    std::vector<HttpReplies> replies(20);
    for (auto& r : replies)
        client.get(replyUrl(), r.success(), r.failure());
    // Twenty requests at once, each with its own replies, must each end in one success.
    ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    for (const auto& r : replies) {
        EXPECT_EQ(r.successes, 1);
        EXPECT_EQ(r.failures, 0);
    }
}

TEST_F(HttpClientTest, PostFormSendsEncodedFields)
{
    std::map<std::string, std::string> received;
    std::string receivedType;
    server.server.Post("/form", [&](const httplib::Request& req, httplib::Response& res) {
        for (const auto& [key, value] : req.params)
            received[key] = value;
        receivedType = req.get_header_value("Content-Type");
        res.set_content(R"({"errorcode":"00000:ok"})", "application/json");
    });
    HttpReplies replies;
    // The value contains "&", "=", a space and non-ASCII text, so it comes back intact only if it
    // was encoded before sending.
    client.postForm(server.url() + "/form", { { "uid", "7" }, { "text", "a&b=c 中文" } }, replies.success(),
                    replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    // rfind at position 0 tests for a prefix, so parameters after the media type are allowed.
    EXPECT_EQ(receivedType.rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_EQ(received["uid"], "7");
    EXPECT_EQ(received["text"], "a&b=c 中文");
}

TEST_F(HttpClientTest, PostMultipartSendsFieldsThenFiles)
{
    struct Part {
        std::string name, filename, contentType, content;
    };
    std::vector<Part> parts;
    // The content reader returns parts in the order they are sent, so the parts vector records the
    // wire order: the fields first, then the file.
    server.server.Post("/upload", [&](const httplib::Request&, httplib::Response& res, const httplib::ContentReader& reader) {
        // Read part by part, so the order on the wire shows.
        reader(
            [&](const httplib::MultipartFormData& header) {
                parts.push_back({ header.name, header.filename, header.content_type, "" });
                return true;
            },
            [&](const char* data, size_t length) {
                parts.back().content.append(data, length);
                return true;
            });
        // The reply uses text/html, which the client accepts for JSON.
        res.set_content(R"({"errorcode":"00000:ok","headpic":"x.png"})", "text/html");
    });
    // The bytes include NUL and 255, so the file must be sent as binary.
    std::vector<uint8_t> bytes { 0x89, 'P', 'N', 'G', 0, 1, 2, 255 };
    HttpReplies replies;
    client.postMultipart(server.url() + "/upload", { { "uid", "42" }, { "index", "1" } },
                         { { "img", "head.png", "image/png", bytes } }, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    ASSERT_EQ(replies.successes, 1);
    EXPECT_EQ(replies.value["headpic"], "x.png");
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "uid");
    EXPECT_EQ(parts[0].content, "42");
    EXPECT_EQ(parts[1].name, "index");
    EXPECT_EQ(parts[1].content, "1");
    EXPECT_EQ(parts[2].name, "img");
    EXPECT_EQ(parts[2].filename, "head.png");
    EXPECT_EQ(parts[2].contentType, "image/png");
    EXPECT_EQ(parts[2].content, std::string(bytes.begin(), bytes.end()));
}

TEST_F(HttpClientTest, RawGetHandsOverBodyAndTypeOnce)
{
    // The explicit length 8 keeps the NUL and the bytes after it in the body.
    const std::string jpeg("\xff\xd8\xff\0rest", 8);
    setReply(200, "image/jpeg", jpeg);
    int calls = 0;
    std::string gotBody, gotType;
    std::optional<http::Error> gotError;
    client.getRaw(replyUrl(), [&](int st, std::string type, std::string b, std::optional<http::Error> error) {
        ++calls;
        EXPECT_TRUE(fnd::RunLoop::main().isMainThread());
        EXPECT_EQ(st, 200);
        gotType = std::move(type);
        gotBody = std::move(b);
        gotError = std::move(error);
    });
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gotType, "image/jpeg");
    EXPECT_EQ(gotBody, jpeg);
    EXPECT_FALSE(gotError);

    setReply(404, "text/plain", "missing");
    // A 404 still reaches the same callback, with its status and a status error.
    client.getRaw(replyUrl(), [&](int st, std::string, std::string, std::optional<http::Error> error) {
        ++calls;
        EXPECT_EQ(st, 404);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, ErrorKind::Status);
    });
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(calls, 2);
}

// A raw read under an admission waits at the piece it is refused, its connection paused, for as
// long as it is not let in, and hands nothing over meanwhile, whether that is its first byte or a
// piece part-way; let in, its body arrives whole.
TEST_F(HttpClientTest, ARawReadWaitsAtAPieceUntilItIsLetIn)
{
    // 300 KiB, so the body arrives in several pieces and the admission function is asked more than
    // once.
    const std::string picture(300 * 1024, 'p');
    setReply(200, "image/png", picture);
    struct Case {
        const char* name;
        size_t letInFirst;   // the bytes read before the refusals begin
    };
    const Case cases[] = {
        { "at its first byte", 0 },
        { "part-way", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> open { false };
        std::atomic<int> refused { 0 };
        std::atomic<size_t> letIn { 0 };
        bool answered = false;
        std::string got;
        // The last argument is asked for each piece's size before it is taken, and returning false
        // refuses the piece. With letInFirst 0, the first piece is refused. With 1, the first call
        // sees letIn 0, lets that piece in and adds its size, and every later call is refused
        // until open is set.
        client.getRaw(
            replyUrl(),
            [&](int, std::string, std::string b, std::optional<http::Error> error) {
                EXPECT_FALSE(error);
                answered = true;
                got = std::move(b);
            },
            HttpClient::maxRawBytes,
            [&](size_t bytes) {
                // Atomics are used because the admission function may run off the main thread.
                if (!open && letIn.load() >= c.letInFirst) {
                    ++refused;
                    return false;
                }
                letIn += bytes;
                return true;
            });
        // Waits for three refusals, which shows a refused piece is offered again while the
        // connection waits, with no callback meanwhile.
        ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return refused.load() >= 3; }, 10));
        EXPECT_FALSE(answered);
        EXPECT_LT(letIn.load(), picture.size());
        if (c.letInFirst > 0) {
            EXPECT_GT(letIn.load(), 0u);
        }
        open = true;
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_TRUE(answered);
        EXPECT_EQ(got.size(), picture.size());
        EXPECT_EQ(got, picture);
        // The pieces let in add up to exactly the body size, so a refused piece is offered again
        // later, neither dropped nor counted twice.
        EXPECT_EQ(letIn.load(), picture.size());
    }
}

TEST_F(HttpClientTest, SyncGetReadsHeadersWithLowerCaseNames)
{
    server.server.Get("/date", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
        // A 100000-byte body behind the headers must not stop getSync from returning the head.
        res.set_content(std::string(100000, 'x'), "text/html");
    });
    // Redirects are not followed here either, as the redirect test shows. The second argument is
    // the time allowed.
    auto head = HttpClient::getSync(server.url() + "/date", 2);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->headers["date"], "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(head->headers["content-type"], "text/html");
}

TEST_F(HttpClientTest, SyncGetGivesUpWithinItsTimeout)
{
    SilentPort silent;
    // One URL is on a port that does not answer and the other refuses the connection. Both must
    // fail within 1.5 seconds of a 0.5 limit.
    for (const std::string& url : { silent.url() + "/", refusedUrl() + "/" }) {
        SCOPED_TRACE(url);
        auto begin = std::chrono::steady_clock::now();
        EXPECT_FALSE(HttpClient::getSync(url, 0.5));
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
    }
}

TEST(HttpContentType, MediaTypeIgnoresCaseAndParameters)
{
    // Spaces, case and parameters are ignored. "text/htmlx" is not taken as text/html, an empty
    // type is refused, and image/jpeg is not on the accepted list, unlike image/png.
    EXPECT_TRUE(HttpClient::isAcceptableContentType(" TEXT/Plain ; charset=gbk"));
    EXPECT_FALSE(HttpClient::isAcceptableContentType("text/htmlx"));
    EXPECT_FALSE(HttpClient::isAcceptableContentType(""));
    EXPECT_FALSE(HttpClient::isAcceptableContentType("image/jpeg"));
}

}

namespace {

// Closing down the client while a request hangs on a silent port must return quickly, call neither
// callback, and leave no outstanding work. A request made after closing down adds no work.
TEST(HttpClientShutdown, RequestsInFlightAreDroppedWithoutCallbackAndReleaseTheirWork)
{
    fnd::RunLoop::main().adoptCurrentThread();
    SilentPort silent;
    int calls = 0;
    {
        HttpClient client;
        client.get(silent.url() + "/hang", [&](const fnd::Value&) { ++calls; }, [&](const http::Error&) { ++calls; });
        // The hanging request counts as one unit of work until the client closes down.
        EXPECT_EQ(fnd::RunLoop::main().outstandingWork(), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));   // let the worker pick it up
        auto begin = std::chrono::steady_clock::now();
        client.shutdown();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
        // Refused once stopped, without leaving work behind.
        client.get(silent.url() + "/late", [&](const fnd::Value&) { ++calls; }, [&](const http::Error&) { ++calls; });
    }
    // Checked after the client is destroyed, so neither the dropped request nor the late one still
    // counts.
    EXPECT_EQ(fnd::RunLoop::main().outstandingWork(), 0);
    EXPECT_TRUE(fnd::RunLoop::main().settle(1));
    EXPECT_EQ(calls, 0);
}

}

// A reply of megabytes is parsed away from the network thread: a small request answered right
// behind it is delivered while the large one is still being read.
TEST_F(HttpClientTest, ALargeReplyDoesNotHoldUpTheRepliesBehindIt)
{
    // 100000 records make a reply of megabytes.
    std::string large = R"({"errorcode":"00000:ok","result":[)";
    for (int i = 0; i < 100000; ++i)
        large += std::string(i ? "," : "") + R"({"platformId":")" + std::to_string(i) + R"(","name":"平台名称","type":"1","state":"0"})";
    large += "]}";
    std::mutex gate;
    std::condition_variable sent;
    bool largeSent = false;
    // The small reply leaves half a second after the large one has been written whole: long
    // after the large one has arrived, long before a parse of megabytes ends.
    server.server.Get("/large", [&](const httplib::Request&, httplib::Response& res) {
        // The body is written in pieces by the provider. The second function runs when the
        // response is done and wakes the /small handler.
        res.set_content_provider(
            large.size(), "application/json",
            [&](size_t offset, size_t length, httplib::DataSink& sink) {
                // min keeps the last piece from reading past the end of the body.
                return sink.write(large.data() + offset, std::min<size_t>(length, large.size() - offset));
            },
            [&](bool) {
                std::lock_guard lock(gate);
                largeSent = true;
                sent.notify_all();
            });
    });
    server.server.Get("/small", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(gate);
        // Waits at most 10 seconds for the large reply to finish sending, then half a second more.
        sent.wait_for(lock, std::chrono::seconds(10), [&] { return largeSent; });
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        res.set_content(R"({"errorcode":"00000:ok","result":{}})", "application/json");
    });
    std::vector<std::string> order;
    // Failures are recorded with their messages, so a wrong order or error shows its reason in the
    // output.
    client.get(server.url() + "/large", [&](const fnd::Value&) { order.push_back("large"); }, [&](const http::Error& e) { order.push_back("large failed: " + e.message); });
    client.get(server.url() + "/small", [&](const fnd::Value&) { order.push_back("small"); }, [&](const http::Error& e) { order.push_back("small failed: " + e.message); });
    ASSERT_TRUE(fnd::RunLoop::main().settle(60));
    // The small reply is delivered first, although it was requested second and sent after the
    // large one.
    EXPECT_EQ(order, (std::vector<std::string> { "small", "large" }));
}

// A reply read as a list of records is refused where a parsed reply is, with the same error.
TEST(HttpListReply, IsRefusedAsAParsedReplyIs)
{
    using Outcome = HttpClient::Outcome;
    const std::string deep = std::string(R"({"errorcode":"00000:ok","version":)") + std::string(30000, '[')
        + std::string(30000, ']') + "}";
    const std::string json = "application/json";
    // Each Outcome gives a status, a content type, a body and an optional error in that order. A
    // status of 0 comes with a timeout error. Every case is one that readJsonReply refuses, and
    // readListReply with the keys "result" and "type" must refuse it with the same kind, message
    // and status.
    const Outcome cases[] = {
        { 0, json, R"({"result":[]})", http::Error { ErrorKind::Timeout, "The request timed out.", 0 } },
        { 404, json, R"({"result":[]})", std::nullopt },
        { 200, json, "", std::nullopt },
        { 204, json, " \r\n", std::nullopt },
        { 200, "application/xml", R"({"result":[]})", std::nullopt },
        { 200, "", R"({"result":[]})", std::nullopt },
        { 200, json, "<html>oops</html>", std::nullopt },
        { 200, json, R"({"result":[{"type":"pc"})", std::nullopt },
        { 200, json, deep, std::nullopt },
        { 200, json, "42", std::nullopt },
        { 200, json, R"("result")", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 40));
        const auto parsed = HttpClient::readJsonReply(c);
        ASSERT_TRUE(std::holds_alternative<http::Error>(parsed));
        const auto& expected = std::get<http::Error>(parsed);
        // readListReply takes its Outcome as an rvalue, while c is const, so it is handed a copy.
        Outcome copy = c;
        const auto listed = HttpClient::readListReply(std::move(copy), "result", "type");
        ASSERT_TRUE(std::holds_alternative<http::Error>(listed));
        const auto& error = std::get<http::Error>(listed);
        EXPECT_EQ(error.kind, expected.kind);
        EXPECT_EQ(error.message, expected.message);
        EXPECT_EQ(error.status, expected.status);
    }
}

// The records of a list reply stay readable after its callback, whether it was read on the
// network thread or, being large, on the pool.
TEST_F(HttpClientTest, AListReplyKeepsItsRecordsAfterItsCallback)
{
    struct Case {
        const char* name;
        int records;
    };
    // 3 records stay below parseInPlaceBelow and 20000 records reach it, so both ways of reading a
    // list reply are used.
    const Case cases[] = { { "small", 3 }, { "large", 20000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body = R"({"errorcode":"00000:ok","result":[)";
        for (int i = 0; i < c.records; ++i)
            body += std::string(i ? "," : "") + R"({"platformId":")" + std::to_string(i) + R"(","type":"pc","plataName":"平台名称"})";
        body += "]}";
        // Guards the case choice: only the large body is at or above parseInPlaceBelow.
        ASSERT_EQ(body.size() >= HttpClient::parseInPlaceBelow, c.records > 3);
        setReply(200, "application/json", body);
        std::shared_ptr<const fnd::ListReply> kept;
        // The function given gets the head's result and returns the URL to read, which is always
        // replyUrl() here. The list is read from "result", with "type" as the second key.
        client.getListAfterHead(
            server.url() + "/reply", 5, [this](const std::optional<http::HeadResult>&) { return replyUrl(); }, { "result", "type" },
            [&](std::shared_ptr<const fnd::ListReply> reply) { kept = std::move(reply); },
            [](const http::Error& e) { ADD_FAILURE() << e.message; });
        ASSERT_TRUE(fnd::RunLoop::main().settle(30));
        ASSERT_TRUE(kept);
        // The envelope holds every member of the reply except the "result" list.
        EXPECT_EQ(kept->envelope(), fnd::Value({ { "errorcode", "00000:ok" } }));
        ASSERT_EQ(kept->size(), static_cast<size_t>(c.records));
        EXPECT_EQ(kept->record(kept->size() - 1)["platformId"], std::to_string(c.records - 1));
        bool plain = false;
        // Record 0's "type" is "pc".
        EXPECT_EQ(kept->plainSortText(0, plain), "pc");
        // Drops the test's reference inside the loop, so the reply is released while the test is
        // still running.
        kept.reset();
    }
}

// A body is given room for what has arrived (until it is a quarter megabyte long), not for what
// its header announces: a reply that announces gigabytes and sends a kilobyte costs about a
// kilobyte, and one announcing more than a raw reply may hold fails as too long without waiting
// for it.
TEST_F(HttpClientTest, ABodyIsGivenRoomForWhatHasArrived)
{
    // Allocation sizes are only observable through the address sanitizer, so the test is skipped
    // without it.
    if (!vt::AllocationWatch::available())
        GTEST_SKIP() << "allocations are watched through the address sanitizer";
    struct Case {
        const char* name;
        uint64_t announced;
        const char* message;
    };
    // 2ull << 30 is 2 GiB, more than a raw reply may hold, so the reply fails at once with "longer
    // than". 60ull << 20 is 60 MiB, within the limit, and it fails only when the connection closes
    // after 1000 bytes. An empty string is found in any message, so that case accepts any failure.
    const Case cases[] = {
        { "2 GB announced", 2ull << 30, "longer than" },
        { "60 MB announced", 60ull << 20, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncingServer announcing(c.announced);
        std::optional<http::Error> failure;
        vt::AllocationWatch watch;
        client.getRaw(announcing.url(), [&](int, std::string, std::string, std::optional<http::Error> error) { failure = error; });
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->message.find(c.message), std::string::npos) << failure->message;
        // Neither case makes an allocation of 1 MiB or more, however large the announced length.
        EXPECT_LT(watch.largest(), size_t(1) << 20);
    }
}
