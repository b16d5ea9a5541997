#include "devserver/DevServer.h"

#include "platform/foundation/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using devserver::DevServer;
using devserver::Reply;
using testing::HasSubstr;

namespace {

const std::string kPrefix = "ab#1c";
const std::string kSuffix = "9z&yX";

// Written apart from the server on purpose: a wrong rule there must not be mirrored here.
std::string md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

std::string beijingDay(std::time_t utc)
{
    std::time_t shifted = utc + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

std::string token(const std::string& host, const std::string& pathWithQuery, const std::string& day,
                  const std::string& prefix = kPrefix, const std::string& suffix = kSuffix)
{
    return md5(prefix + host + "/" + pathWithQuery + day + suffix);
}

// "path?query" + "&token=..." or "path" + "?token=...", as the app builds its URLs.
std::string signedTarget(const std::string& host, const std::string& pathWithQuery, const std::string& day)
{
    const char* glue = pathWithQuery.find('?') == std::string::npos ? "?token=" : "&token=";
    return "/" + pathWithQuery + glue + token(host, pathWithQuery, day);
}

void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class DevServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        data_ = fs::temp_directory_path() / ("devserver-test-" + std::to_string(::getpid()) + "-"
                                             + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        writeFile(data_ / "user/memberlogin.json",
                  R"({"errorcode":"00000:ok","result":{"uid":"7","headpic":"{{host}}/img/a.png"}})");
        writeFile(data_ / "h5/agreement.html",
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>用户协议</title></head></html>");
        writeFile(data_ / "img/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
        DevServer::Options options;
        options.dataDir = data_.string();
        options.signPrefix = kPrefix;
        options.signSuffix = kSuffix;
        server_ = std::make_unique<DevServer>(options);
        server_->start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_url_encode(false);   // targets go out exactly as the tests write them
        client_->set_keep_alive(false);
    }

    void TearDown() override
    {
        client_.reset();
        server_.reset();
        fs::remove_all(data_);
    }

    httplib::Result get(const std::string& target) { return client_->Get(target.c_str()); }

    std::string today() const { return beijingDay(std::time(nullptr)); }

    fs::path data_;
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DevServerTest, ChecksTheTokenOverTheTargetAsSent)
{
    server_->setDateHeader("Sun, 06 Nov 1994 20:49:37 GMT");   // 20:49 UTC is already the 7th at UTC+8
    const std::string host = server_->url();
    const std::string day = "19941107";
    const std::string escaped = "user/memberlogin?name=%E5%BC%A0%E4%B8%89&note=a+b";

    struct Case {
        const char* name;
        std::string target;
        bool valid;
    };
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
    ASSERT_TRUE(get("/"));   // the network date request is not an API request
    ASSERT_TRUE(get(first));
    ASSERT_TRUE(get(second));

    const auto all = server_->requests();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].method, "GET");
    EXPECT_EQ(all[0].path, "user/sendcode");
    EXPECT_EQ(all[0].rawQuery, first.substr(first.find('?') + 1));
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
    EXPECT_EQ(fnd::Value::parse(fixture->body)["result"]["headpic"], host + "/img/a.png");

    auto missing = get(signedTarget(host, "user/nothingHere?uid=1", today()));
    ASSERT_TRUE(missing);
    EXPECT_EQ(fnd::Value::parse(missing->body), (fnd::Value{{"errorcode", "00000:ok"}, {"result", fnd::Value::object()}}));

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

    server_->clearReplies();
    auto back = get(login);
    ASSERT_TRUE(back);
    EXPECT_EQ(fnd::Value::parse(back->body)["result"]["uid"], "7");
}

TEST_F(DevServerTest, DelaysAReplyButStopsWithoutWaitingItOut)
{
    const std::string target = signedTarget(server_->url(), "user/getVersion?uId=0", today());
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
    while (server_->requestsTo("user/getVersion").size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto stopping = std::chrono::steady_clock::now();
    server_->stop();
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
    EXPECT_LT(std::abs(std::difftime(timegm(&tm), std::time(nullptr))), 60.0);

    server_->setDateHeader("Tue, 01 Mar 2016 16:00:00 GMT");
    auto fixed = get(signedTarget(server_->url(), "user/memberlogin?phone=1", "20160302"));
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->get_header_value("Date"), "Tue, 01 Mar 2016 16:00:00 GMT");
    EXPECT_THAT(fixed->body, HasSubstr("00000:ok"));

    server_->setDateHeader("");
    auto none = get("/");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_header("Date"));

    server_->setDateHeader(std::nullopt);
    auto again = get("/");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->has_header("Date"));
}

TEST_F(DevServerTest, StoresUploadsAndServesThemBack)
{
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x01');
    struct Case {
        const char* path;
        httplib::MultipartFormDataItems items;
        const char* member;
        const char* absent;
    };
    const Case cases[] = {
        {"upload/uploadIDCard", {{"uid", "7", "", ""}, {"cardfile", png, "IDCardImg", "image/jpg"}}, "cardIdImage", ""},
        {"upload/uploadLiveImage", {{"uid", "7", "", ""}, {"livefile", png, "livePostImage", "image/jpg"}}, "posterImage", ""},
        {"upload/uploadLifeImage",
         {{"uid", "7", "", ""}, {"index", "2", "", ""}, {"lifefile", png, "lifeImage", "image/jpg"}}, "lifeImage2",
         "lifeImage1"},
        {"upload/modifyHead", {{"uid", "7", "", ""}, {"headfile", png, "headImg", "image/png"}}, "headpic", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server_->clearRequests();
        auto res = client_->Post(("/" + std::string(c.path)).c_str(), c.items);
        ASSERT_TRUE(res);
        const fnd::Value body = fnd::Value::parse(res->body);
        EXPECT_EQ(body["errorcode"], "00000:ok");
        ASSERT_TRUE(body.contains(c.member)) << res->body;
        if (*c.absent) {
            EXPECT_FALSE(body.contains(c.absent));
        }
        const std::string address = body[c.member];
        ASSERT_EQ(address.rfind(server_->url() + "/files/", 0), 0u) << address;

        const auto received = server_->requestsTo(c.path);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "POST");
        EXPECT_EQ(received[0].fields.at("uid"), "7");
        ASSERT_EQ(received[0].uploads.size(), 1u);
        EXPECT_EQ(received[0].uploads[0].size, png.size());
        EXPECT_EQ(received[0].uploads[0].contentType, c.items.back().content_type);
        EXPECT_EQ(received[0].uploads[0].filename, c.items.back().filename);

        auto served = get(address.substr(server_->url().size()));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(served->body, png);
    }
}

TEST_F(DevServerTest, VideoUploadKeepsPartsInOrderAndRefusesAMissingFile)
{
    const std::string mp4 = std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(64, 'v');
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "x";
    auto res = client_->Post("/upload/UploadActivyVideo",
                             httplib::MultipartFormDataItems{{"uid", "7", "", ""},
                                                             {"actId", "12", "", ""},
                                                             {"videofile", mp4, "mp4", "mp4"},
                                                             {"imagefile", png, "videoimage", "image/jpg"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(fnd::Value::parse(res->body)["errorcode"], "00000:ok");
    const auto received = server_->requestsTo("upload/UploadActivyVideo");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].fields.at("actId"), "12");
    ASSERT_EQ(received[0].uploads.size(), 2u);
    EXPECT_EQ(received[0].uploads[0].field, "videofile");
    EXPECT_EQ(received[0].uploads[1].field, "imagefile");
    EXPECT_TRUE(fs::path(received[0].uploads[0].storedPath).string().ends_with(".mp4"));
    EXPECT_EQ(fs::path(received[0].uploads[0].storedPath).parent_path(), fs::path(server_->uploadDir()));

    auto noFile = client_->Post("/upload/uploadIDCard", httplib::MultipartFormDataItems{{"uid", "7", "", ""}});
    ASSERT_TRUE(noFile);
    EXPECT_NE(fnd::Value::parse(noFile->body)["errorcode"], "00000:ok");
}

TEST_F(DevServerTest, NeverServesFilesOutsideItsFolders)
{
    auto evil = client_->Post("/upload/modifyHead",
                              httplib::MultipartFormDataItems{{"uid", "7", "", ""},
                                                              {"headfile", "data", "../../etc/passwd", "image/png"}});
    ASSERT_TRUE(evil);
    const std::string address = fnd::Value::parse(evil->body)["headpic"];
    EXPECT_EQ(address.find(".."), std::string::npos);
    const auto stored = server_->requestsTo("upload/modifyHead").at(0).uploads.at(0).storedPath;
    EXPECT_EQ(fs::path(stored).parent_path(), fs::path(server_->uploadDir()));

    // Files right beside the data folder, where a joined "../" would land.
    const std::string secret = "secret-" + std::to_string(::getpid());
    writeFile(data_.parent_path() / (secret + ".html"), "root:secret");
    writeFile(data_.parent_path() / (secret + ".json"), R"({"errorcode":"root:secret"})");
    const std::vector<std::string> targets = {
        "/h5/../../" + secret + ".html",
        "/h5/%2e%2e/%2e%2e/" + secret + ".html",
        "/files/../../" + secret + ".html",
        "/files/%2e%2e%2f" + secret + ".html",
        "/files/nothing.png",
        signedTarget(server_->url(), "../" + secret, today()),
        signedTarget(server_->url(), "%2e%2e/" + secret, today()),
    };
    // An uploaded page is kept, but never handed back as a page.
    auto page = client_->Post("/upload/modifyHead",
                              httplib::MultipartFormDataItems{{"uid", "7", "", ""},
                                                              {"headfile", "<script>x</script>", "a.html", "text/html"}});
    ASSERT_TRUE(page);
    const std::string pageAddress = fnd::Value::parse(page->body)["headpic"];
    auto servedPage = get(pageAddress.substr(server_->url().size()));
    ASSERT_TRUE(servedPage);
    EXPECT_THAT(servedPage->get_header_value("Content-Type"), testing::Not(HasSubstr("html")));

    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        auto res = get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body.find("root:"), std::string::npos);
    }
    fs::remove(data_.parent_path() / (secret + ".html"));
    fs::remove(data_.parent_path() / (secret + ".json"));
}

TEST_F(DevServerTest, ServesPagesAndImagesWithoutToken)
{
    auto page = get("/h5/agreement.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
    EXPECT_THAT(page->body, HasSubstr("<title>用户协议</title>"));

    auto image = get("/img/a.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
}

TEST_F(DevServerTest, ServesWebHostPagesForPlainIdentifiersOnly)
{
    writeFile(data_ / "news/_item.html", "<title>资讯</title><p>{{id}}</p><img src=\"{{host}}/img/a.png\">");
    auto page = get("/news/21");
    ASSERT_TRUE(page);
    EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
    EXPECT_THAT(page->body, HasSubstr("<p>21</p>"));
    EXPECT_THAT(page->body, HasSubstr(server_->url() + "/img/a.png"));
    ASSERT_EQ(server_->requestsTo("news/21").size(), 1u);

    // Markup in the identifier never reaches the page.
    auto injected = get("/news/%3Cscript%3E");
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->body.find("<script>"), std::string::npos);

    // API paths of the same folder still need their token.
    writeFile(data_ / "news/list.json", R"({"errorcode":"00000:ok","result":[]})");
    for (const char* target : {"/news/list?num=0", "/news/list", "/news/other?num=0"}) {
        SCOPED_TRACE(target);
        auto api = get(target);
        ASSERT_TRUE(api);
        EXPECT_THAT(api->body, HasSubstr("10001"));
    }
}

TEST_F(DevServerTest, RestartsAndPointsTheSettingsAtItself)
{
    for (int i = 0; i < 5; ++i) {
        server_->stop();
        server_->stop();
        server_->start();
        httplib::Client client("127.0.0.1", server_->port());
        auto res = client.Get("/");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
    }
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

// The fixtures that ship with the server must be replies a screen can read.
TEST(DevServerFixtures, AreEnvelopesWithAStringErrorCode)
{
    const fs::path root = fs::path(VARDLY_SOURCE_DIR) / "devserver/data";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path());
        fnd::Value body;
        ASSERT_NO_THROW(body = fnd::Value::parse(in));
        ASSERT_TRUE(body.is_object());
        ASSERT_TRUE(body.contains("errorcode"));
        EXPECT_TRUE(body["errorcode"].is_string());
        ++count;
    }
    EXPECT_GT(count, 0);
}

// Every address a shipped fixture gives must be served by the server itself.
TEST(DevServerFixtures, AddressesPointAtServedFiles)
{
    const fs::path root = fs::path(VARDLY_SOURCE_DIR) / "devserver/data";
    std::vector<std::pair<std::string, std::string>> addresses;   // fixture, address
    std::function<void(const std::string&, const fnd::Value&)> collect = [&](const std::string& file,
                                                                             const fnd::Value& value) {
        if (value.is_string() && value.get<std::string>().rfind("{{host}}/", 0) == 0)
            addresses.emplace_back(file, value.get<std::string>().substr(9));
        if (value.is_structured())
            for (const auto& item : value)
                collect(file, item);
    };
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".json")
            collect(entry.path().string(), fnd::Value::parse(std::ifstream(entry.path())));
    ASSERT_FALSE(addresses.empty());
    for (const auto& [file, address] : addresses) {
        SCOPED_TRACE(file + ": " + address);
        EXPECT_TRUE(fs::is_regular_file(root / address));
    }
}

TEST(DevServerFixtures, LoginCarriesTheNineUserFields)
{
    DevServer::Options options;
    options.signPrefix = kPrefix;
    options.signSuffix = kSuffix;
    DevServer server(options);
    server.start();
    httplib::Client client("127.0.0.1", server.port());
    client.set_url_encode(false);
    for (const char* path : {"user/memberlogin?phone=13800138000&pwd=x", "user/register?phone=1&pwd=x&code=1",
                             "user/getUserInfo?uid=1"}) {
        SCOPED_TRACE(path);
        auto res = client.Get(signedTarget(server.url(), path, beijingDay(std::time(nullptr))).c_str());
        ASSERT_TRUE(res);
        const fnd::Value body = fnd::Value::parse(res->body);
        EXPECT_EQ(body["errorcode"], "00000:ok");
        for (const char* key : {"cardNum", "headpic", "nickname", "perfected", "phone", "uid", "sex", "bankbind",
                                "truename"})
            EXPECT_TRUE(body["result"].contains(key)) << key;
    }
}

}

TEST_F(DevServerTest, ServesFilesWithByteRanges)
{
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>('a' + i % 26);
    writeFile(data_ / "video/clip.mp4", bytes);
    struct Case {
        const char* range;
        int status;
        std::string body;
    } cases[] = {
        {"bytes=0-9", 206, bytes.substr(0, 10)},
        {"bytes=9990-", 206, bytes.substr(9990)},
        {"bytes=-5", 206, bytes.substr(9995)},
        {"bytes=5000-5001", 206, bytes.substr(5000, 2)},
        {"bytes=20000-", 416, ""},
    };
    for (const auto& c : cases) {
        for (bool paced : {false, true}) {
            if (paced)
                server_->setDelivery("video/clip.mp4", {1000000, -1, -1});
            else
                server_->clearDeliveries();
            auto result = client_->Get("/video/clip.mp4", {{"Range", c.range}});
            ASSERT_TRUE(result) << c.range;
            EXPECT_EQ(result->status, c.status) << c.range << " paced " << paced;
            if (c.status == 206) {
                EXPECT_EQ(result->body, c.body) << c.range << " paced " << paced;
            }
        }
    }
    auto whole = get("/video/clip.mp4");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, bytes);
}

TEST_F(DevServerTest, ADeliveryStopsHalfWayOrWaitsUntilReleased)
{
    const std::string bytes(10000, 'x');
    writeFile(data_ / "video/clip.mp4", bytes);

    server_->setDelivery("video/clip.mp4", {0, -1, 4000});
    std::string received;
    auto cut = client_->Get("/video/clip.mp4", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    EXPECT_FALSE(cut) << "the connection closes before the length it announced";
    EXPECT_EQ(received.size(), 4000u);

    server_->setDelivery("video/clip.mp4", {0, 3000, -1});
    std::atomic<size_t> arrived{0};
    std::thread reader([&] {
        httplib::Client client("127.0.0.1", server_->port());
        client.Get("/video/clip.mp4", [&](const char*, size_t length) {
            arrived += length;
            return true;
        });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (arrived < 3000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(arrived.load(), 3000u) << "held at the offset";
    server_->releaseHeld();
    reader.join();
    EXPECT_EQ(arrived.load(), bytes.size());
}

// Requests sent from threads of their own, so that the test can look at the server while their
// replies are held.
class HeldRepliesTest : public DevServerTest {
protected:
    void TearDown() override
    {
        server_->release("");
        for (auto& client : clients_)
            client.join();
        DevServerTest::TearDown();
    }

    void send(const std::string& pathWithQuery)
    {
        const std::string target = signedTarget(server_->url(), pathWithQuery, today());
        clients_.emplace_back([this, target, pathWithQuery] {
            httplib::Client client("127.0.0.1", server_->port());
            client.set_url_encode(false);
            auto res = client.Get(target.c_str());
            std::lock_guard lock(mutex_);
            answered_.push_back(pathWithQuery + (res ? " " + std::to_string(res->status) : " (no reply)"));
        });
    }

    // Real threads take real time: wait (bounded) until the server or the clients got so far.
    template<class Done>
    static bool eventually(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }

    void sendAndWaitHeld(const std::string& pathWithQuery)
    {
        const size_t before = server_->held().size();
        send(pathWithQuery);
        ASSERT_TRUE(eventually([&] { return server_->held().size() > before; })) << pathWithQuery;
    }

    std::vector<std::string> answered()
    {
        std::lock_guard lock(mutex_);
        return answered_;
    }

    std::vector<std::thread> clients_;
    std::mutex mutex_;
    std::vector<std::string> answered_;
};

TEST_F(HeldRepliesTest, AreRecordedOnArrivalAndSentOnlyWhenReleased)
{
    server_->hold("/user/");   // written as a script would, with the slash
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"user/"});
    sendAndWaitHeld("user/memberlogin?phone=1");
    sendAndWaitHeld("user/memberlogin?phone=2");
    sendAndWaitHeld("user/getVersion?v=1");
    auto other = get(signedTarget(server_->url(), "platform/getBanner?x=1", today()));
    ASSERT_TRUE(other) << "a path not held is answered at once";

    const auto received = server_->requests();
    ASSERT_EQ(received.size(), 4u) << "held requests count as received";
    const auto held = server_->held();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].params.at("phone"), "1");
    EXPECT_EQ(held[1].params.at("phone"), "2");
    EXPECT_EQ(held[2].path, "user/getVersion");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(answered().empty());

    EXPECT_EQ(server_->release("user/memberlogin", 1), 1u) << "the oldest of the prefix";
    ASSERT_TRUE(eventually([&] { return answered().size() == 1; }));
    EXPECT_EQ(answered()[0], "user/memberlogin?phone=1 200");
    EXPECT_EQ(server_->held().size(), 2u);
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"user/"}) << "a counted release keeps holding";

    sendAndWaitHeld("user/memberlogin?phone=3");
    EXPECT_EQ(server_->release("user/nothing"), 0u);
    EXPECT_EQ(server_->release("user/"), 3u);
    EXPECT_TRUE(server_->held().empty());
    EXPECT_TRUE(server_->heldPrefixes().empty()) << "releasing all stops holding";
    ASSERT_TRUE(eventually([&] { return answered().size() == 4; }));
    auto late = get(signedTarget(server_->url(), "user/memberlogin?phone=4", today()));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->status, 200);
}

TEST_F(HeldRepliesTest, ReleasingAPrefixStopsHoldingTheNarrowerOnesOnly)
{
    server_->hold("user/memberlogin");
    server_->hold("user/");
    server_->hold("platform/");
    server_->hold("user/");   // once is enough
    EXPECT_EQ(server_->heldPrefixes().size(), 3u);
    server_->release("user/");
    EXPECT_EQ(server_->heldPrefixes(), std::vector<std::string>{"platform/"});
}

TEST_F(HeldRepliesTest, AStoppingServerDropsThemWithoutWaiting)
{
    server_->hold("user/memberlogin");
    sendAndWaitHeld("user/memberlogin?phone=1");
    const auto stopping = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
    ASSERT_TRUE(eventually([&] { return answered().size() == 1; }));
    EXPECT_TRUE(server_->held().empty());
}
