#include "PageServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace ui;

namespace {

struct Events : WebViewDelegate {
    std::vector<std::string> log;
    WebError error;
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { log.push_back("finish"); }
    void didFailLoadWithError(WebView&, const WebError& e) override
    {
        log.push_back("fail");
        error = e;
    }
};

class CtlWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        web = std::make_shared<WebView>(Rect(0, 64, 375, 603));
        events = std::make_shared<Events>();
        web->delegate = events;
    }
    void TearDown() override
    {
        loop.settle(5);
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<WebView> web;
    std::shared_ptr<Events> events;
};

}

TEST_F(CtlWebViewTest, OnlyHttpAndHttpsLoad)
{
    for (const char* url : { "file:///etc/passwd", "javascript:alert(1)", "itms-apps://itunes.apple.com/app/id1",
                             "ftp://127.0.0.1/x", "", "127.0.0.1/h5/copyright.html" }) {
        SCOPED_TRACE(url);
        events->log.clear();
        web->loadRequest(url);
        EXPECT_TRUE(events->log.empty()) << "the answer comes on a later turn";
        loop.settle(5);
        EXPECT_EQ(events->log, std::vector<std::string>({ "fail" }));
        EXPECT_EQ(events->error.code, WebView::ErrorUnsupportedURL);
        EXPECT_EQ(web->currentURL(), url);
        EXPECT_EQ(web->pageTitle(), "");
    }
}

TEST_F(CtlWebViewTest, PageLoadsWithItsTitle)
{
    std::string page = "<html><head><TITLE> 版权声明 &amp; 条款 </TITLE></head><body>hi</body></html>";
    PageServer server(page);
    web->loadRequest(server.url("/h5/copyright.html"));
    EXPECT_TRUE(web->isLoading());
    loop.settle(10);
    EXPECT_EQ(events->log, std::vector<std::string>({ "start", "finish" }));
    EXPECT_EQ(web->pageTitle(), "版权声明 & 条款");
    EXPECT_EQ(web->statusCode(), 200);
    EXPECT_FALSE(web->isLoading());
}

TEST_F(CtlWebViewTest, NoServerFailsAfterStarting)
{
    int port;
    {
        // A port that was free a moment ago: nothing listens there.
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        close(fd);
    }
    web->loadRequest("http://127.0.0.1:" + std::to_string(port) + "/");
    loop.settle(10);
    EXPECT_EQ(events->log, std::vector<std::string>({ "start", "fail" }));
    EXPECT_NE(events->error.code, 0);
}

TEST_F(CtlWebViewTest, TitleOfHandlesMissingAndOddPages)
{
    EXPECT_EQ(WebView::titleOf(""), "");
    EXPECT_EQ(WebView::titleOf("<title>unclosed"), "");
    EXPECT_EQ(WebView::titleOf("<title lang=\"zh\">联系我们</title>"), "联系我们");
    EXPECT_EQ(WebView::titleOf("<p>no title</p>"), "");
}
