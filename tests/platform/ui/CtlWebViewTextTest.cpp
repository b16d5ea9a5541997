#include "PageServer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

struct TextCase {
    const char* name;
    const char* html;
    const char* text;
};

const TextCase textCases[] = {
    { "plain body", "<html><body>Hello</body></html>", "Hello" },
    { "no body: whole document", "Just <b>bold</b> words", "Just bold words" },
    { "head and title dropped", "<html><head><title>T</title><meta charset=\"utf-8\"></head><body>Body</body></html>", "Body" },
    { "head without body", "<head><title>T</title></head>Rest", "Rest" },
    { "scripts and styles dropped",
      "<body>a<script type=\"text/javascript\">document.write('<p>x</p>')</script>b<STYLE>p{color:red}</STYLE>c</body>",
      "abc" },
    { "unclosed script drops the rest", "<body>kept<script>alert(1)", "kept" },
    { "block tags end lines",
      "<body><h1>Title</h1><p>One</p><div>Two<br>Three<br/>Four</div><ul><li>Five</li><li>Six</li></ul>"
      "<table><tr><td>7</td><td>8</td></tr></table><section>S</section><article>A</article></body>",
      "Title\nOne\nTwo\nThree\nFour\nFive\nSix\n78\nS\nA" },
    { "blanks collapsed and lines trimmed", "<body>\n  <p>  many \t\n  spaces  </p>\n\n<p></p>  end </body>",
      "many spaces\nend" },
    { "named entities", "<body>&lt;b&gt; &amp; &quot;q&quot; &#39;s&#39;&nbsp;x</body>", "<b> & \"q\" 's' x" },
    { "numeric entities to UTF-8", "<body>&#65;&#x42;&#169; &#x4E2D;&#25991; &#x1F600;</body>",
      "AB\u00A9 \u4E2D\u6587 \U0001F600" },
    { "entities decoded once, never as tags", "<body>&amp;lt;p&amp;gt; &lt;script&gt;x&lt;/script&gt;</body>",
      "&lt;p&gt; <script>x</script>" },
    { "bad references kept or replaced", "<body>a &#; &#xZZ; &unknown; &#0; &#xD800;</body>",
      "a &#; &#xZZ; &unknown; \uFFFD \uFFFD" },
    { "control characters do not break lines", "<body>a&#10;b</body>", "a b" },
    { "comments, doctype and quoted '>' in attributes", "<!DOCTYPE html><body><!-- <p>hidden</p> --><a title=\"a>b\">link</a></body>",
      "link" },
    { "a lone '<' is text", "<body>1 < 2 and 3 <= 4</body>", "1 < 2 and 3 <= 4" },
    { "body attributes and case", "<HTML><BODY class=\"x\"><P>Up</P>Case</BODY></HTML>", "Up\nCase" },
    { "empty", "", "" },
};

}

TEST(CtlWebViewTextTest, TextOfReadsAPageAsAReaderWould)
{
    for (const auto& c : textCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WebView::textOf(c.html), c.text);
    }
}

class CtlWebViewTextLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        web = std::make_shared<WebView>(Rect(0, 64, 375, 603));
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
};

TEST_F(CtlWebViewTextLoadTest, PageTextIsKeptAfterALoadAndClearedByTheNextOrAFailure)
{
    EXPECT_EQ(web->pageText(), "");
    {
        PageServer server("<html><head><title>Terms</title></head><body><h2>Terms</h2><p>Rule &amp; more</p></body></html>");
        web->loadRequest(server.url());
        loop.settle(10);
    }
    EXPECT_EQ(web->pageText(), "Terms\nRule & more");

    web->loadRequest("http://127.0.0.1:1/nothing.html");
    EXPECT_EQ(web->pageText(), "") << "a new load clears the old page's text";
    loop.settle(10);
    EXPECT_EQ(web->pageText(), "");

    web->loadRequest("file:///etc/passwd");
    loop.settle(5);
    EXPECT_EQ(web->pageText(), "");
}
