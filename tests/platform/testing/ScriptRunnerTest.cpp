#include "platform/testing/ScriptRunner.h"
#include "SmallApp.h"

#include "devserver/DevServer.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using smallapp::SmallApp;
using vt::ScriptRunner;

TEST(ScriptRunnerSplitTest, QuotesKeepSpacesAndEscapes)
{
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases {
        { "tap 立即进入", { "tap", "立即进入" } },
        { "  type #nameTF   \"Li Lei\"  ", { "type", "#nameTF", "Li Lei" } },
        { "expect \"say \\\"hi\\\" \\\\ now\"", { "expect", "say \"hi\" \\ now" } },
        { "expect \"\"", { "expect", "" } },
        { "", {} },
    };
    for (auto& c : cases)
        EXPECT_EQ(ScriptRunner::split(c.line), c.words) << c.line;
    EXPECT_THROW(ScriptRunner::split("tap \"open"), std::invalid_argument);
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    vt::AppHarness harness { smallapp::smallApp() };
    std::ostringstream out;

    int play(const std::string& script, ScriptRunner::Options options = {})
    {
        ScriptRunner runner(harness, out, options);
        std::istringstream in(script);
        return runner.run(in);
    }
};

TEST_F(ScriptRunnerTest, APassingScriptPrintsEachChangedScreen)
{
    int status = play("# the cover goes after a second\n"
                      "wait 1\n"
                      "expect Go\n"
                      "expect-not \"page 2\"\n"
                      "type #nameTF Li\n"
                      "swipe left\n"
                      "expect \"page 2\"\n"
                      "expect-screen GuideScreen\n"
                      "tap Next\n"
                      "wait 0.5\n"
                      "back\n"
                      "expect-screen NavigationController\n");
    EXPECT_EQ(status, 0) << out.str();
    auto text = out.str();
    EXPECT_NE(text.find("> type #nameTF Li"), std::string::npos);
    EXPECT_NE(text.find("TextField #nameTF \"Li\""), std::string::npos) << text;
    EXPECT_NE(text.find("PageControl page=2/3"), std::string::npos) << text;
    EXPECT_EQ(text.find("# the cover"), std::string::npos) << "comments are not echoed";
}

TEST_F(ScriptRunnerTest, CommentLinesAreNotParsed)
{
    int status = play("# the \"完成\" button says \"\n"
                      "  # an indented one, with a lone \" too\n"
                      "#\"\n"
                      "wait 1\n"
                      "expect Go\n");
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_EQ(out.str().find("unclosed quote"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("lone"), std::string::npos) << "comments are not echoed\n" << out.str();
}

TEST_F(ScriptRunnerTest, TheFirstFailureStopsTheScript)
{
    struct Case {
        std::string failing;
        std::string message;
    };
    const std::vector<Case> cases {
        { "expect Nowhere", "expected to see \"Nowhere\"" },
        { "expect-not Go", "expected not to see \"Go\"" },
        { "expect-screen VDTabBarViewController", "expected screen VDTabBarViewController" },
        { "tap Nowhere", "nothing to tap" },
        { "type #nowhere x", "nothing to type into" },
        { "alert OK", "no alert showing" },
        { "wait soon", "wait needs a number" },
        { "swipe sideways", "swipe goes left, right, up or down" },
        { "fly away", "unknown command \"fly\"" },
        { "expect-request user/memberlogin", "the server received no request to \"user/memberlogin\"" },
        { "pick /tmp/none.png", "no image picker" },
        { "expect name", "expected to see \"name\" on GuideScreen (it shows only as a field's placeholder)" },
        { "expect-placeholder Go", "expected an empty field showing \"Go\"" },
        { "expect-count user/memberlogin 1", "the server received 0 requests to \"user/memberlogin\", not 1" },
        { "expect-count user/memberlogin many", "expect-count needs a number" },
        { "delete #nameTF x", "delete needs a number" },
        { "paste Go x", "cannot paste into" },
        { "clear #nowhere", "nothing to clear" },
        { "hold", "usage: hold PATH-PREFIX" },
        { "release", "usage: release PATH-PREFIX [N|newest]" },
        { "release user/getVersion newest", "no reply to \"user/getVersion\" is held" },
        { "release user/getVersion latest", "release needs a number of replies or newest, not \"latest\"" },
        { "release user/getVersion", "no reply to \"user/getVersion\" is held" },
        { "release user/getVersion some", "release needs a number of replies" },
        { "release user/getVersion 0", "release needs a number of replies of at least 1" },
    };
    for (auto& c : cases) {
        out.str("");
        int status = play("wait 1\n" + c.failing + "\ntap Go\n");
        EXPECT_EQ(status, 1) << c.failing;
        EXPECT_NE(out.str().find("FAILED: " + c.message), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("> tap Go"), std::string::npos) << "went on after " << c.failing;
    }
}

TEST_F(ScriptRunnerTest, FormEditsCountsAndLinesPlayFromAScript)
{
    int status = play("wait 1\n"
                      "tap Next\n"
                      "back\n"
                      "expect-placeholder name\n"
                      "paste #nameTF \"Li Lei\"\n"
                      "delete #nameTF 4\n"
                      "expect Li\n"
                      "clear #nameTF\n"
                      "expect-placeholder name\n"
                      "expect-count user/ 0\n");
    EXPECT_EQ(status, 0) << out.str();
    EXPECT_NE(out.str().find("(waited "), std::string::npos) << "the runner says what it waited for\n" << out.str();
}

TEST_F(ScriptRunnerTest, ExpectReadsLineBreaksWrittenAsBackslashN)
{
    auto label = std::make_shared<ui::Label>(ui::Rect(20, 400, 200, 60));
    label->setNumberOfLines(0);
    label->setText("✓\n发送成功");
    SmallApp::guide.lock()->view()->addSubview(label);
    EXPECT_EQ(play("wait 1\nexpect 发送成功\nexpect \"✓\\n发送成功\"\nexpect-not \"发送成功\\n✓\"\n"), 0) << out.str();
}

TEST_F(ScriptRunnerTest, RequestsAreCountedByPathPrefix)
{
    auto url = harness.server().url();
    http::HttpClient client;
    for (int i = 0; i < 2; ++i)
        client.getRaw(url + "/user/getVersion?uid=" + std::to_string(i), [](int, std::string, std::string, auto) { });
    EXPECT_EQ(play("expect-count user/getVersion 2\nexpect-count /user/get 2\nexpect-count user/login 0\n"), 0) << out.str();
    EXPECT_EQ(play("expect-count user/getVersion 1\n"), 1);
}

TEST_F(ScriptRunnerTest, HeldRepliesWaitForReleaseAndAScriptMayNotEndWithOneHeld)
{
    http::HttpClient client;
    int handled = 0;
    auto ask = [&] {
        client.getRaw(harness.server().url() + "/user/getVersion?v=1", [&handled](int, std::string, std::string, auto) { ++handled; });
        harness.driver().settle();
    };
    EXPECT_EQ(play("hold /user/getVersion\n"), 0) << out.str();
    ask();
    ask();
    EXPECT_EQ(handled, 0);

    out.str("");
    EXPECT_EQ(play("expect-count user/getVersion 2\nrelease user/getVersion 3\n"), 1);
    EXPECT_NE(out.str().find("FAILED: only 2 replies to \"user/getVersion\" are held, not 3"), std::string::npos) << out.str();
    EXPECT_EQ(handled, 0);

    out.str("");
    EXPECT_EQ(play("release user/getVersion 1\n"), 1) << out.str();
    EXPECT_EQ(handled, 1);
    EXPECT_NE(out.str().find("FAILED: the script ended with 1 reply still held:\n  GET user/getVersion?v=1\n"), std::string::npos)
        << out.str();

    out.str("");
    EXPECT_EQ(play("release user/getVersion\nexpect-count user/getVersion 2\n"), 0) << out.str();
    EXPECT_EQ(handled, 2);
}

TEST_F(ScriptRunnerTest, ReleaseNewestAnswersTheLatestOfRequestsAlikeFirst)
{
    http::HttpClient client;
    std::vector<std::string> bodies;
    auto askAlike = [&](const std::string& reply) {
        harness.server().setReply("img/face.png", { 200, "text/plain", reply });
        client.getRaw(harness.server().url() + "/img/face.png?uid=7",
                      [&bodies](int, std::string, std::string body, auto) { bodies.push_back(body); });
        harness.driver().settle();
    };
    EXPECT_EQ(play("hold img/face.png\n"), 0) << out.str();
    askAlike("first");
    askAlike("second");
    askAlike("third");
    EXPECT_EQ(play("release img/face.png newest\nrelease img/face.png newest\n"), 1) << out.str();
    EXPECT_EQ(bodies, (std::vector<std::string> { "third", "second" }));
    EXPECT_NE(out.str().find("FAILED: the script ended with 1 reply still held:\n  GET img/face.png?uid=7\n"), std::string::npos)
        << "one at a time, the hold goes on\n" << out.str();
    EXPECT_EQ(play("release img/face.png\n"), 0) << out.str();
    EXPECT_EQ(bodies, (std::vector<std::string> { "third", "second", "first" }));
}

TEST(ScriptRunnerHelpTest, EveryCommandHasItsLine)
{
    auto help = "\n" + ScriptRunner::commandHelp();
    for (const char* command : { "tap ", "type ", "paste ", "clear ", "delete ", "swipe ", "back", "alert ", "sheet ", "pick ",
                                 "wait ", "settle", "expect ", "expect-not ", "expect-placeholder ", "expect-screen ",
                                 "expect-request ", "expect-count ", "reply ", "net ", "print", "shot ", "hold ",
                                 "release " })
        EXPECT_NE(help.find("\n" + std::string(command)), std::string::npos) << command;
    EXPECT_NE(help.find("\nrelease PATH-PREFIX [N|newest] "), std::string::npos) << help;
}

TEST_F(ScriptRunnerTest, ATapOnTheCoverFailsLikeAnExpectation)
{
    EXPECT_EQ(play("tap Go\n"), 1);
    EXPECT_NE(out.str().find("is covered by ImageView #cover"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, RepliesAndRequestsGoThroughTheBuiltInServer)
{
    auto folder = std::filesystem::path(harness.dataDir());
    std::ofstream(folder / "version.json") << R"({"errorcode":"00000:ok","version":"9.9.9"})";
    ScriptRunner::Options options;
    options.baseDir = folder.string();
    EXPECT_EQ(play("reply /user/getVersion version.json\n", options), 0) << out.str();
    EXPECT_EQ(play("reply user/getVersion missing.json\n", options), 1);
    std::ofstream(folder / "broken.json") << "{";
    EXPECT_EQ(play("reply user/getVersion broken.json\n", options), 1);
    EXPECT_NE(out.str().find("is not JSON"), std::string::npos) << out.str();
}

TEST_F(ScriptRunnerTest, ShotsGoToTheShotsFolder)
{
    auto shots = std::filesystem::path(harness.dataDir()) / "shots";
    ScriptRunner::Options options;
    options.shotsDir = shots.string();
    EXPECT_EQ(play("wait 1\nshot guide\n", options), 0) << out.str();
    EXPECT_TRUE(std::filesystem::exists(shots / "guide.png"));
}

TEST_F(ScriptRunnerTest, AShotShowingAPictureMissingFromTheBundleFails)
{
    auto shots = std::filesystem::path(harness.dataDir()) / "shots";
    ScriptRunner::Options options;
    options.shotsDir = shots.string();
    ASSERT_EQ(play("wait 1\nshot complete\n", options), 0) << out.str();

    auto picture = std::make_shared<ui::ImageView>(ui::Rect(20, 80, 40, 40));
    picture->setImage(ui::Image::named("no-such-picture"));
    harness.driver().window()->addSubview(picture);
    EXPECT_NE(play("shot incomplete\n", options), 0);
    EXPECT_NE(out.str().find("\"no-such-picture\""), std::string::npos) << out.str();
    EXPECT_TRUE(std::filesystem::exists(shots / "incomplete.png")) << "written all the same, to be looked at";
}

TEST_F(ScriptRunnerTest, TheNetworkCanBeSwitched)
{
    EXPECT_EQ(play("net none\nnet mobile\nnet wifi\n"), 0) << out.str();
    EXPECT_EQ(play("net carrier-pigeon\n"), 1);
}

}
