/*
 * Covers files in both directions. Multipart uploads are stored, recorded and handed back at the
 * address in the reply. Pages, images and templated web pages are served, and byte ranges are
 * answered. The tests also check that no target escapes the data or upload folders and that
 * uploaded markup never comes back as a page. Further tests load the JSON fixtures in the source
 * tree and check their shape and the files they point to, and one logs in against a server with
 * default data to see the user fields.
 */
#include "devserver/DevServerFixture.h"

namespace {

using namespace devserver_test;

TEST_F(DevServerTest, StoresUploadsAndServesThemBack)
{
    // Small image data reused for every upload; the exact bytes are compared when the file is
    // served back.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x01');
    // Each case names the endpoint, its form parts, the reply member that must carry the stored
    // file's address and, when non-empty, a member that must be missing.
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
        // Clearing the log before each post lets the one recorded request be checked alone.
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
        // rfind with position 0 can only match at the start, so this asks that the address begins
        // with the server URL followed by "/files/".
        ASSERT_EQ(address.rfind(server_->url() + "/files/", 0), 0u) << address;

        const auto received = server_->requestsTo(c.path);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "POST");
        EXPECT_EQ(received[0].fields.at("uid"), "7");
        ASSERT_EQ(received[0].uploads.size(), 1u);
        // The recorded upload keeps the size, declared type and filename of the last form part,
        // which is the file in every case.
        EXPECT_EQ(received[0].uploads[0].size, png.size());
        EXPECT_EQ(received[0].uploads[0].contentType, c.items.back().content_type);
        EXPECT_EQ(received[0].uploads[0].filename, c.items.back().filename);

        // Cutting the server URL off the address leaves the path that the fixture client can
        // fetch.
        auto served = get(address.substr(server_->url().size()));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        // The served type is image/png even for the cases that declared image/jpg, so it does not
        // come from the declared type.
        EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(served->body, png);
    }
}

TEST_F(DevServerTest, VideoUploadKeepsPartsInOrderAndRefusesAMissingFile)
{
    const std::string mp4 = std::string("\0\0\0\x18" "ftypmp42", 12) + std::string(64, 'v');
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "x";
    // The two file parts are sent video first, then image, and are expected in that order in the
    // record.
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
    // The stored video ends in .mp4 and sits directly in the upload folder.
    EXPECT_TRUE(fs::path(received[0].uploads[0].storedPath).string().ends_with(".mp4"));
    EXPECT_EQ(fs::path(received[0].uploads[0].storedPath).parent_path(), fs::path(server_->uploadDir()));

    // The form has no file part, so the reply must not carry the success code.
    auto noFile = client_->Post("/upload/uploadIDCard", httplib::MultipartFormDataItems{{"uid", "7", "", ""}});
    ASSERT_TRUE(noFile);
    EXPECT_NE(fnd::Value::parse(noFile->body)["errorcode"], "00000:ok");
}

TEST_F(DevServerTest, NeverServesFilesOutsideItsFolders)
{
    // The filename tries to climb two folders up; neither the returned address nor the stored
    // location may follow it.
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
    // The .json copy is for the signed API targets, which would map "../secret" onto a JSON
    // fixture beside the data folder.
    writeFile(data_.parent_path() / (secret + ".html"), "root:secret");
    writeFile(data_.parent_path() / (secret + ".json"), R"({"errorcode":"root:secret"})");
    // Targets try to leave the served folders with plain and percent-escaped dot segments, under
    // h5, files and the signed API paths. A plain missing file is also requested. None of the
    // replies may contain the secret files' text.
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
    // Whatever type the server sends for an uploaded page, it must not say html.
    EXPECT_THAT(servedPage->get_header_value("Content-Type"), testing::Not(HasSubstr("html")));

    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        auto res = get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body.find("root:"), std::string::npos);
    }
    // Both files sit outside the per-test folder, so the fixture's teardown would not remove them.
    fs::remove(data_.parent_path() / (secret + ".html"));
    fs::remove(data_.parent_path() / (secret + ".json"));
}

TEST_F(DevServerTest, ServesPagesAndImagesWithoutToken)
{
    // The h5 and img paths are served without any token.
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
    // The template fills {{id}} from the path and {{host}} with the server URL.
    writeFile(data_ / "news/_item.html", "<title>资讯</title><p>{{id}}</p><img src=\"{{host}}/img/a.png\">");
    auto page = get("/news/21");
    ASSERT_TRUE(page);
    EXPECT_THAT(page->get_header_value("Content-Type"), HasSubstr("text/html"));
    EXPECT_THAT(page->body, HasSubstr("<p>21</p>"));
    EXPECT_THAT(page->body, HasSubstr(server_->url() + "/img/a.png"));
    // A served page is still recorded as a request to its path.
    ASSERT_EQ(server_->requestsTo("news/21").size(), 1u);

    // Markup in the identifier never reaches the page.
    auto injected = get("/news/%3Cscript%3E");
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->body.find("<script>"), std::string::npos);

    // API paths of the same folder still need their token.
    writeFile(data_ / "news/list.json", R"({"errorcode":"00000:ok","result":[]})");
    // Each of these is expected to return the token error code rather than a page or the written
    // fixture, since no token is sent.
    for (const char* target : {"/news/list?num=0", "/news/list", "/news/other?num=0"}) {
        SCOPED_TRACE(target);
        auto api = get(target);
        ASSERT_TRUE(api);
        EXPECT_THAT(api->body, HasSubstr("10001"));
    }
}

// The fixtures that ship with the server must be replies a screen can read.
TEST(DevServerFixtures, AreEnvelopesWithAStringErrorCode)
{
    // Reads the fixtures from the source tree, not the per-test copy, so this test needs no
    // server.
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
    // A count above zero shows the walk found fixtures at all; an empty folder would otherwise
    // pass.
    EXPECT_GT(count, 0);
}

// Every address a shipped fixture gives must be served by the server itself.
TEST(DevServerFixtures, AddressesPointAtServedFiles)
{
    const fs::path root = fs::path(VARDLY_SOURCE_DIR) / "devserver/data";
    std::vector<std::pair<std::string, std::string>> addresses;   // fixture, address
    // A std::function is used because the lambda calls itself while walking nested arrays and
    // objects.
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
        // Each address must name an existing file under the data folder, where the server serves
        // it from.
        EXPECT_TRUE(fs::is_regular_file(root / address));
    }
}

TEST(DevServerFixtures, LoginCarriesTheNineUserFields)
{
    // Only the signing options are set, so this server uses its default data rather than a
    // per-test folder.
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
        // The day is the UTC+8 date of the current time, as today() gives in the fixture.
        auto res = client.Get(signedTarget(server.url(), path, beijingDay(std::time(nullptr))).c_str());
        ASSERT_TRUE(res);
        const fnd::Value body = fnd::Value::parse(res->body);
        EXPECT_EQ(body["errorcode"], "00000:ok");
        for (const char* key : {"cardNum", "headpic", "nickname", "perfected", "phone", "uid", "sex", "bankbind",
                                "truename"})
            EXPECT_TRUE(body["result"].contains(key)) << key;
    }
}

TEST_F(DevServerTest, ServesFilesWithByteRanges)
{
    std::string bytes;
    // The bytes run a to z over and over, so any slice shows where it came from.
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
        // Each range is read once without any delivery rule and once paced, so both ways of
        // sending must honour ranges.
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
    // Without a Range header the whole file comes back with status 200.
    auto whole = get("/video/clip.mp4");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, bytes);
}

}
