// The activity detail: loading, the rows, the open/ended check, the checkbox and the agreement.

#include "ActivitySignUpFixture.h"

#include "activities/VDShowAllVideosViewController.h"
#include "common/ColorAddition.h"
#include "common/VDLoadH5FileViewController.h"
#include "common/VDNoNetworkView.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

using DetailTest = ActivitySignUpTest;

// Text of the current progress HUD when it is an attached failure message; an empty string when
// there is none, when it has no superview or when it is of another kind, so tests can compare it
// directly with the expected failure text.
std::string hudFailure()
{
    auto message = outside::ProgressHUD::currentMessage();
    if (!message || !message->superview() || message->kind() != outside::ProgressHUD::Kind::Failure)
        return "";
    return message->text();
}

// Counts which of the four avatar image views exist and are visible, so a count above four can
// never be reported.
int visibleAvatars(vt::Driver& driver)
{
    int shown = 0;
    for (const char* id : { "#imageView1", "#imageView2", "#imageView3", "#imageView4" }) {
        auto view = driver.findAs<ui::ImageView>(id);
        if (view && vt::Driver::isVisible(*view))
            ++shown;
    }
    return shown;
}

}

TEST_F(DetailTest, LoadsTheActivityAndShowsItsRows)
{
    openActivity();
    auto requests = server().requestsTo("activity/ActivityInfo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].params.at("actId"), "1");
    // The query must begin with actId, not merely contain it.
    EXPECT_EQ(requests[0].rawQuery.substr(0, 8), "actId=1&");

    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    EXPECT_EQ(driver.top()->title(), "活动详情");
    EXPECT_TRUE(driver.sees("春季才艺视频大赛"));
    EXPECT_TRUE(driver.sees("2016-03-01 00:00:00-2099-06-30 23:59:59"));
    EXPECT_TRUE(driver.sees("3"));
    auto required = driver.findAs<ui::Label>("#requiredLabel");
    ASSERT_TRUE(required);
    // Requirement lines are numbered and joined with newlines into one label.
    EXPECT_EQ(required->text(), "1.视频时长不超过240秒\n2.内容积极向上\n3.必须本人出镜");
    EXPECT_EQ(visibleAvatars(driver), 3);
    EXPECT_FALSE(driver.hud().shown);

    // Open and ticked: the start button is pink and takes taps.
    EXPECT_EQ(button("startButton")->currentTitle(), "我要报名");
    EXPECT_TRUE(button("startButton")->isEnabled());
    EXPECT_EQ(button("startButton")->backgroundColor(), colorWithHexString("f14b83"));
    EXPECT_TRUE(button("agreeButton")->isSelected());
}

TEST_F(DetailTest, TheActivityIsOpenOnlyWhileItsEndLiesAfterTheNetworkTime)
{
    // 02:00:00 GMT is 10:00:00 on the network clock (UTC+8).
    server().setDateHeader("Mon, 14 Dec 2026 02:00:00 GMT");
    // Each case sets only the end time. The case equal to the network time counts as ended, so the
    // end must lie strictly after it to stay open.
    struct Case {
        const char* endTime;
        bool open;
    } cases[] = {
        { "2026-12-14 10:00:01", true },
        { "2026-12-14 10:00:00", false },
        { "2026-12-14 09:59:59", false },
    };
    for (const auto& c : cases) {
        setActivity({ { "endTime", c.endTime } });
        openActivity();
        auto start = button("startButton");
        ASSERT_TRUE(start) << c.endTime;
        EXPECT_EQ(start->currentTitle(), c.open ? "我要报名" : "活动已结束") << c.endTime;
        EXPECT_EQ(start->isEnabled(), c.open) << c.endTime;
        EXPECT_EQ(start->backgroundColor(), colorWithHexString(c.open ? "f14b83" : "cccccc")) << c.endTime;
        EXPECT_EQ(button("agreeButton")->isSelected(), c.open) << c.endTime;
        EXPECT_EQ(button("agreeButton")->isEnabled(), c.open) << c.endTime;
        // Pop back so the next case opens a fresh detail screen.
        navigation()->popViewController(false);
        driver.settle();
    }
}

TEST_F(DetailTest, UntickingTheAgreementGreysTheStartButton)
{
    openActivity();
    driver.tap("#agreeButton");
    EXPECT_FALSE(button("agreeButton")->isSelected());
    EXPECT_FALSE(button("startButton")->isEnabled());
    EXPECT_EQ(button("startButton")->backgroundColor(), colorWithHexString("cccccc"));
    // The driver throws when asked to tap a disabled button, and no action sheet appears.
    EXPECT_THROW(driver.tap("#startButton"), vt::DriverError) << "a grey start button takes no tap";
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty()) << "a grey start button does nothing";

    driver.tap("#agreeButton");
    EXPECT_TRUE(button("startButton")->isEnabled());
    EXPECT_EQ(button("startButton")->backgroundColor(), colorWithHexString("f14b83"));
}

TEST_F(DetailTest, TheAgreementLinkOpensTheRecordingAgreement)
{
    openActivity();
    driver.tap("《Vardly用户录制协议》");
    driver.settle();
    driver.advance(0.5);
    auto page = std::dynamic_pointer_cast<VDLoadH5FileViewController>(driver.top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleStr, "视频录制协议");
    // The expected address is built from the configured API host rather than written out in full.
    EXPECT_EQ(page->urlStr, fnd::Settings::shared().api_host + "/h5/xieyi.html");
}

TEST_F(DetailTest, ParticipantsShowAtMostFourAvatars)
{
    // Builds a joinPerson list of n entries that all point at the same head image on the test
    // server.
    auto people = [&](int n) {
        fnd::Value list = fnd::Value::array();
        for (int i = 0; i < n; ++i)
            list.push_back({ { "userHead", server().url() + "/img/head.png" } });
        return list;
    };
    // 0, 2 and 6 participants give 0, 2 and 4 avatars; the fifth and sixth are not shown.
    for (auto [count, shown] : { std::pair { 0, 0 }, { 2, 2 }, { 6, 4 } }) {
        setActivity({ { "joinPerson", people(count) } });
        openActivity();
        EXPECT_EQ(visibleAvatars(driver), shown) << count << " participants";
        navigation()->popViewController(false);
        driver.settle();
    }
}

TEST_F(DetailTest, NoParticipantsYetSaysSoInsteadOfOpeningTheEntries)
{
    setActivity({ { "joinCount", "0" } });
    openActivity();
    driver.tap("#numberLabel");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "温馨提示！");
    EXPECT_EQ(alerts[0].message, "此活动暂无用户参与，快去参与活动吧~");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "知道了！" });
    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
}

TEST_F(DetailTest, AnyCountButZeroOpensTheEntries)
{
    // Zeros, empty, non-numeric and null counts all mean no participants and show the alert. Any
    // other digits open the entries, even 2^64 and longer values, so the check must not fail on
    // counts past 64 bits.
    struct Case {
        fnd::Value joinCount;
        bool opens;
    } cases[] = {
        { "0", false }, { "000", false }, { "", false }, { "无", false }, { nullptr, false },
        { "3", true }, { "18446744073709551616", true }, { "99999999999999999999999999999999", true },
    };
    for (const auto& c : cases) {
        // The JSON dump names the case in failure messages.
        const std::string name = c.joinCount.dump();
        setActivity({ { "joinCount", c.joinCount } });
        openActivity();
        driver.tap("#numberLabel");
        driver.settle();
        driver.advance(0.5);
        EXPECT_EQ(driver.topClass(), c.opens ? "VDShowAllVideosViewController" : "VDCollectVideoDetailViewController") << name;
        EXPECT_EQ(driver.alerts().size(), c.opens ? 0u : 1u) << name;
        // Dismiss the alert and return to the root so each case starts from the same stack.
        ui::AlertView::dismissAll();
        navigation()->popToRootViewController(false);
        driver.settle();
    }
}

TEST_F(DetailTest, OfflineShowsTheNoNetworkViewAndReloadsWhenBack)
{
    // Offline, opening sends no request and the shared placeholder shows instead.
    vt::AppHarness::setNetwork("none");
    driver.settle();
    openActivity();
    EXPECT_TRUE(server().requestsTo("activity/ActivityInfo").empty());
    auto placeholder = VDNoNetworkView::shareNoNetWorkView();
    EXPECT_TRUE(placeholder->superview() && vt::Driver::isVisible(*placeholder));

    // The reload button does nothing while still offline; once online it loads the activity and
    // removes the placeholder.
    driver.tap(placeholder->reloadButton);
    driver.settle();
    EXPECT_TRUE(server().requestsTo("activity/ActivityInfo").empty()) << "still offline: nothing sent";

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    driver.tap(placeholder->reloadButton);
    driver.settle();
    EXPECT_EQ(server().requestsTo("activity/ActivityInfo").size(), 1u);
    EXPECT_FALSE(placeholder->superview());
    EXPECT_TRUE(driver.sees("春季才艺视频大赛"));
}

TEST_F(DetailTest, LoadFailuresSayWhatWentWrong)
{
    // An error code in a successful reply gives the load-failure text.
    server().setReplyJson("activity/ActivityInfo", { { "errorcode", "10008" }, { "result", "" } });
    openActivity();
    EXPECT_EQ(hudFailure(), "加载失败");
    EXPECT_FALSE(button("startButton")) << "nothing to sign up for before the first success";
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
    navigation()->popViewController(false);
    driver.settle();

    // An HTTP 500 with a plain-text body gives the unknown-error text instead; neither case leaves
    // a blocking HUD behind.
    server().setReply("activity/ActivityInfo", { 500, "text/plain", "down", 0 });
    openActivity();
    EXPECT_EQ(hudFailure(), "未知错误");
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
}

TEST_F(DetailTest, TheDiscoverTabOpensAnActivityAndItsParticipantsOpenTheEntries)
{
    // Reaches the detail through the discover tab's activity pane rather than openActivity, then
    // checks that the activity id and title carry over to the entries screen.
    driver.tap("活动");
    driver.settle();
    driver.advance(1);
    driver.settle();
    driver.tap("#lookClickButt");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    ASSERT_TRUE(detail());
    EXPECT_EQ(detail()->activityID, "1");
    EXPECT_EQ(server().requestsTo("activity/ActivityInfo").at(0).params.at("actId"), "1");

    driver.tap("#numberLabel");
    driver.settle();
    driver.advance(0.5);
    auto entries = std::dynamic_pointer_cast<VDShowAllVideosViewController>(driver.top());
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->activityID, "1");
    EXPECT_EQ(entries->activityTitle, "春季才艺视频大赛");
}
