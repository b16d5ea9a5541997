#include "net/KelHttpRequest.h"

#include "devserver/DevServer.h"
#include "net/MD5.h"
#include "net/PercentEscape.h"
#include "net/RequestToken.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/SilentPort.h"
#include "platform/http/TestServer.h"

#include "support/HttpReplies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>

namespace {

class KelHttpRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fnd::RunLoop::main().adoptCurrentThread();
        saved = fnd::Settings::shared();
        server.start();
        server.applyToSettings();
        server.setDateHeader(servedDate);
    }
    void TearDown() override
    {
        fnd::RunLoop::main().settle(10);
        fnd::RunLoop::main().reset();
        http::HttpClient::shared().setTimeout(30);
        fnd::Settings::shared() = saved;
    }

    devserver::ReceivedRequest onlyRequest()
    {
        auto requests = server.requests();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? devserver::ReceivedRequest {} : requests.back();
    }

    static constexpr const char* servedDate = "Sun, 06 Nov 1994 16:30:00 GMT";   // "19941107" at UTC+8
    fnd::Settings saved;
    devserver::DevServer server;
};

TEST_F(KelHttpRequestTest, QueryPathIsSignedAndAcceptedByTheServer)
{
    const std::string path = "user/getVersion?uId=0&device=ios&phoneCode=abc";
    HttpReplies replies;
    KelHttpRequest::get(path, {}, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    EXPECT_EQ(replies.failures, 0);
    EXPECT_TRUE(replies.allOnMain);

    auto request = onlyRequest();
    EXPECT_TRUE(request.tokenValid);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(request.target, match, std::regex("/(.*)&token=([0-9a-f]{32})")));
    EXPECT_EQ(match[1], path);
    const auto& settings = fnd::Settings::shared();
    EXPECT_EQ(match[2], MD5(settings.sign_prefix + server.url() + "/" + path + "19941107" + settings.sign_suffix));
    EXPECT_EQ(request.params["phoneCode"], "abc");
}

TEST_F(KelHttpRequestTest, EscapedUserTextIsSignedInItsEscapedForm)
{
    const std::string path = percentEscape("feedback/addFeedback?uid=7&content=主播 100% 好#1&contact=a b");
    ASSERT_EQ(path.find(' '), std::string::npos);
    HttpReplies replies;
    KelHttpRequest::get(path, {}, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    auto request = onlyRequest();
    EXPECT_TRUE(request.tokenValid) << request.target;
    EXPECT_EQ(request.params["content"], "主播 100% 好#1");
    EXPECT_EQ(request.params["contact"], "a b");
}

TEST_F(KelHttpRequestTest, PlainPathCarriesTheTokenAsItsQuery)
{
    HttpReplies replies;
    KelHttpRequest::get("platform/getBanner", replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    auto request = onlyRequest();
    EXPECT_TRUE(request.tokenValid);
    EXPECT_TRUE(std::regex_match(request.target, std::regex("/platform/getBanner\\?token=[0-9a-f]{32}"))) << request.target;
    EXPECT_EQ(request.target, "/platform/getBanner?token=" + requestToken("platform/getBanner", "19941107"));
}

TEST_F(KelHttpRequestTest, WholeUrlOfThePlainFormIsEscaped)
{
    EXPECT_EQ(KelHttpRequest::plainUrl("news/list 2", "ab12"), server.url() + "/news/list%202?token=ab12");
    EXPECT_EQ(KelHttpRequest::queryUrl("a?b=1", "ab12"), server.url() + "/a?b=1&token=ab12");
}

TEST_F(KelHttpRequestTest, TokenSignedWithAnotherDayOrSuffixIsRefused)
{
    // Another day: the date comes from a server other than the API host.
    TestServer otherDate;
    otherDate.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Mon, 07 Nov 1994 16:30:00 GMT");
        res.set_content("", "text/html");
    });
    otherDate.start();
    fnd::Settings::shared().date_server = otherDate.url();
    HttpReplies replies;
    KelHttpRequest::get("user/getVersion?uId=0", {}, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_FALSE(onlyRequest().tokenValid);
    EXPECT_EQ(replies.value["errorcode"], "10001");

    // Another suffix.
    server.clearRequests();
    fnd::Settings::shared().date_server = server.url();
    fnd::Settings::shared().sign_suffix = "Zz9zZ";
    KelHttpRequest::get("user/getVersion?uId=0", {}, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_FALSE(onlyRequest().tokenValid);
    EXPECT_EQ(replies.successes, 2);
    EXPECT_EQ(replies.value["errorcode"], "10001");
}

TEST_F(KelHttpRequestTest, JsonServedAsHtmlIsAccepted)
{
    server.setReply("user/memberlogin", { 200, "text/html; charset=utf-8", R"({"errorcode":"10006","result":{}})" });
    HttpReplies replies;
    KelHttpRequest::get("user/memberlogin?phone=1&pwd=x", {}, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    EXPECT_EQ(replies.value["errorcode"], "10006");
}

TEST_F(KelHttpRequestTest, BadRepliesEndInOneFailureOnTheMainThread)
{
    struct Case {
        const char* name;
        devserver::Reply reply;
        http::ErrorKind kind;
    };
    const Case cases[] = {
        { "not json", { 200, "text/html", "<html>not json</html>", 0 }, http::ErrorKind::Parse },
        { "not found", { 404, "application/json", R"({"errorcode":"00000:ok"})", 0 }, http::ErrorKind::Status },
        { "unlisted type", { 200, "application/octet-stream", R"({"errorcode":"00000:ok"})", 0 }, http::ErrorKind::ContentType },
        { "too slow", { 200, "application/json", R"({"errorcode":"00000:ok"})", 1.5 }, http::ErrorKind::Timeout },
    };
    http::HttpClient::shared().setTimeout(0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("platform/getPlatform", c.reply);
        HttpReplies replies;
        KelHttpRequest::get("platform/getPlatform?uid=1", {}, replies.success(), replies.failure());
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_EQ(replies.successes, 0);
        EXPECT_EQ(replies.failures, 1);
        EXPECT_TRUE(replies.allOnMain);
        ASSERT_TRUE(replies.error);
        EXPECT_EQ(replies.error->kind, c.kind) << replies.error->message;
    }
}

TEST_F(KelHttpRequestTest, TheServerAcceptsTheTokenWhateverTheDeviceLocale)
{
    for (const char* locale : { "th_TH@calendar=buddhist", "ar_EG", "fa_IR" }) {
        SCOPED_TRACE(locale);
        fnd::DateFormatter::setDeviceLocale(locale);
        server.clearRequests();
        HttpReplies replies;
        KelHttpRequest::get("platform/getPlatform?uid=1", {}, replies.success(), replies.failure());
        ASSERT_TRUE(fnd::RunLoop::main().settle(10));
        EXPECT_EQ(replies.successes, 1);
        EXPECT_NE(replies.value["errorcode"], "10001") << "refused as a bad token";
        EXPECT_TRUE(onlyRequest().tokenValid);
    }
    fnd::DateFormatter::setDeviceLocale("");
}

TEST_F(KelHttpRequestTest, WithoutAnApiHostNothingIsSentAndTheFailureBlockRuns)
{
    fnd::Settings::shared().api_host = "";
    HttpReplies replies;
    KelHttpRequest::get("platform/getPlatform?uid=1", {}, replies.success(), replies.failure());
    KelHttpRequest::get("platform/getBanner", replies.success(), replies.failure());
    KelHttpRequest::post("user/feedback", { { "uid", "7" } }, replies.success(), replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 0);
    EXPECT_EQ(replies.failures, 3);
    EXPECT_TRUE(replies.allOnMain);
    EXPECT_NE(replies.error->message.find("settings"), std::string::npos) << replies.error->message;
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(KelHttpRequestTest, AnUnreachableDateServerNeverHoldsUpTheMainThread)
{
    SilentPort silent;
    fnd::Settings::shared().date_server = silent.url();
    HttpReplies replies;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        KelHttpRequest::get("platform/getPlatform?uid=1", {}, replies.success(), replies.failure());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200)) << "the calls returned at once";
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes + replies.failures, 3);
    EXPECT_TRUE(replies.allOnMain);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2800)) << "the three waited side by side";
}

TEST_F(KelHttpRequestTest, AbsentBlocksAreNotCalled)
{
    KelHttpRequest::get("platform/getPlatform?uid=1", {}, nullptr, nullptr);
    server.setReply("platform/getBanner", { 404, "text/plain", "gone", 0 });
    KelHttpRequest::get("platform/getBanner", nullptr, nullptr);
    EXPECT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(KelHttpRequestTest, WithoutAnyNetworkTheGetFailsAfterTheDeviceDate)
{
    SilentPort silent;
    fnd::Settings::shared().date_server = silent.url();
    fnd::Settings::shared().api_host = refusedUrl();
    HttpReplies replies;
    auto begin = std::chrono::steady_clock::now();
    KelHttpRequest::get("platform/getPlatform?uid=1", {}, replies.success(), replies.failure());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2500));
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 0);
    EXPECT_EQ(replies.failures, 1);
    EXPECT_EQ(replies.error->kind, http::ErrorKind::Transport);
}

TEST_F(KelHttpRequestTest, PostSendsFormFieldsWithoutToken)
{
    HttpReplies replies;
    KelHttpRequest::post("user/feedback", { { "uid", "7" }, { "content", "a&b 好" }, { "n", 3 } }, replies.success(),
                         replies.failure());
    ASSERT_TRUE(fnd::RunLoop::main().settle(10));
    EXPECT_EQ(replies.successes, 1);
    auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/user/feedback");
    EXPECT_EQ(request.params["content"], "a&b 好");
    EXPECT_EQ(request.params["n"], "3");
}

}
