// The personal-centre tab: header, unread badge, balance and the entries.

#include "PersonalFixture.h"

#include "personal/VDMyselfViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

namespace {

// Helpers shared by the tab's tests. Each one reads the driver or the tab bar item afresh on every
// call, so its result is still valid after a refresh or after screens are pushed and popped.
class MyselfTest : public PersonalTest {
protected:
    // This is the personal stack's tab bar item badge. An empty optional means no badge at all,
    // which the tests treat as different from a badge reading "0".
    std::optional<std::string> badge() { return personalStack()->tabBarItem()->badgeValue(); }
    // This can return null when no view with that id is in the tree, so the tests call bubbleShows
    // before reading the label's text.
    std::shared_ptr<ui::Label> bubble() { return driver.findAs<ui::Label>("#countLabel"); }
    // A missing label and a hidden label both count as not shown, so a test does not depend on how
    // the tab hides the count.
    bool bubbleShows()
    {
        auto label = bubble();
        return label && vt::Driver::isVisible(*label);
    }
    std::string balance()
    {
        // The balance is the text of section 1, row 0. An unloaded cell yields "" rather than a
        // crash, so a failing comparison still prints a readable value.
        auto cell = table()->cellForRowAtIndexPath({ 1, 0 });
        return cell ? cell->textLabel()->text() : "";
    }
    void memberChange(const fnd::Value& result)
    {
        // This replaces the canned reply for every later request to this path. "00000:ok" is the
        // success code, and the given value becomes the "result" object from which the tab reads
        // noReadNum and wallet.
        server().setReplyJson("user/getMemberChange", { { "errorcode", "00000:ok" }, { "result", result } });
    }
    // What "needToReload" (a push notification) makes the tab do.
    void refresh()
    {
        // Posting the notification makes the tab send a new request. Settling lets the reply
        // arrive and the views update before the caller reads the badge, the bubble or the
        // balance.
        fnd::NotificationCenter::defaultCenter().post("needToReload");
        driver.settle();
    }
};

}

TEST_F(MyselfTest, TheBadgeIsLoadedASecondAfterTheTabsAreBuilt)
{
    // The fixture's reply: two unread messages and a balance of 1234.5.
    auto requests = server().requestsTo("user/getMemberChange");
    // The fixture's reply was already fetched once while the tabs were built, so exactly one
    // request exists before the personal tab is ever opened.
    ASSERT_EQ(requests.size(), 1u) << "the preload, before the tab was opened";
    EXPECT_TRUE(requests[0].tokenValid);
    // Only the first 15 characters are compared. The query must start with the user id and the
    // token key, and the token's value itself is covered by tokenValid.
    EXPECT_EQ(requests[0].rawQuery.substr(0, 15), "uId=10086&token");
    EXPECT_EQ(badge(), "2");

    openPersonalTab();
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
    // Opening the tab counts as an appearance, so the preload plus this one make two requests.
    EXPECT_EQ(server().requestsTo("user/getMemberChange").size(), 2u) << "again on every appearance";
    EXPECT_TRUE(personalStack()->isNavigationBarHidden());
    EXPECT_TRUE(driver.sees("小薇主播"));
    EXPECT_TRUE(driver.sees("13800138000"));
    EXPECT_TRUE(driver.sees("消息"));
    EXPECT_TRUE(driver.sees("账户安全保障中"));
    // The fixture's 1234.5 is formatted with two decimals.
    EXPECT_EQ(balance(), "1234.50");
    ASSERT_TRUE(bubbleShows());
    // The bubble in the message row and the tab badge show the same count from the same reply.
    EXPECT_EQ(bubble()->text(), "2");
    for (const char* entry : { "主播申请", "我的直播", "申请资料", "支付宝", "联系我们" })
        EXPECT_TRUE(driver.sees(entry)) << entry;
}

TEST_F(MyselfTest, CountAndBalanceFollowEachReply)
{
    // Each case holds the whole "result" value. The badge is nullopt when no tab badge is
    // expected, bubble says whether the count shows in the row, and balance is the expected text
    // of the balance row after that reply.
    struct Case {
        fnd::Value result;
        std::optional<std::string> badge;
        bool bubble;
        std::string balance;
    };
    // The cases run in order against one open screen, so a case whose wallet is rejected expects
    // the balance left by the case before it. For example, "abc", the 30-digit string and 1e30 all
    // keep the 49.99 set by "49.999".
    const Case cases[] = {
        { { { "noReadNum", 0 }, { "wallet", 0.5 } }, std::nullopt, false, "0.50" },
        { { { "noReadNum", "5" }, { "wallet", "1234" } }, "5", true, "1234.00" },
        // Cents are cut, never rounded up: the host never sees money that is not there.
        { { { "noReadNum", 12 }, { "wallet", 99.999 } }, "12", true, "99.99" },
        { { { "noReadNum", 12 }, { "wallet", "49.999" } }, "12", true, "49.99" },
        // A balance that is no amount leaves the one shown.
        { { { "noReadNum", "0" }, { "wallet", "abc" } }, std::nullopt, false, "49.99" },
        { { { "noReadNum", "0" }, { "wallet", "123456789012345678901234567890" } }, std::nullopt, false, "49.99" },
        { { { "noReadNum", "0" }, { "wallet", 1e30 } }, std::nullopt, false, "49.99" },
        // A count that is no number or text is no count: no badge reading "<null>".
        { { { "noReadNum", nullptr }, { "wallet", 1 } }, std::nullopt, false, "1.00" },
        { { { "noReadNum", fnd::Value::array({ 3 }) }, { "wallet", 2 } }, std::nullopt, false, "2.00" },
        // A count below one is no unread message.
        { { { "noReadNum", "-3" }, { "wallet", 2 } }, std::nullopt, false, "2.00" },
        { { { "noReadNum", -3 }, { "wallet", 2 } }, std::nullopt, false, "2.00" },
        { { { "noReadNum", "abc" }, { "wallet", 2 } }, std::nullopt, false, "2.00" },
        // A result of another shape is read as one without members.
        { fnd::Value::array({ 1, 2 }), std::nullopt, false, "2.00" },
        { "nothing", std::nullopt, false, "2.00" },
    };
    // The tab is opened once, and each case refreshes through the notification rather than
    // reopening. This is why a rejected wallet can be seen keeping the earlier balance.
    openPersonalTab();
    for (const auto& c : cases) {
        memberChange(c.result);
        refresh();
        // Dumping the result into the message names the failing case, because all the cases share
        // one test.
        EXPECT_EQ(badge(), c.badge) << c.result.dump();
        EXPECT_EQ(bubbleShows(), c.bubble) << c.result.dump();
        EXPECT_EQ(balance(), c.balance) << c.result.dump();
    }
}

// A count shows only when it is a whole number above zero. "5.00", "007", " 5" and "+5" all read
// "5", while "2.5", "1e3", "-3" and "" show nothing. The 30-digit string is shown digit for digit,
// so the count is not limited to a machine integer.
TEST_F(MyselfTest, TheBubbleAndTheBadgeReadTheCountAlike)
{
    // "noReadNum" as the server may write it, and the count both show (none: neither shows).
    const std::pair<fnd::Value, std::optional<std::string>> cases[] = {
        { "5", "5" },
        { 5, "5" },
        { "5.0", "5" },
        { 5.0, "5" },
        { "5.00", "5" },
        { "007", "7" },
        { " 5", "5" },
        { "+5", "5" },
        { "123456789012345678901234567890", "123456789012345678901234567890" },
        { "0", std::nullopt },
        { "0.0", std::nullopt },
        { 0.0, std::nullopt },
        { "2.5", std::nullopt },
        { "-3", std::nullopt },
        { "1e3", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
    };
    openPersonalTab();
    for (const auto& [count, shown] : cases) {
        SCOPED_TRACE(count.dump());
        // The wallet is fixed at 1 so that only the count changes between cases.
        memberChange({ { "noReadNum", count }, { "wallet", 1 } });
        refresh();
        EXPECT_EQ(badge(), shown);
        // This is an ASSERT so that a hidden bubble ends the test before the next line reads its
        // text.
        ASSERT_EQ(bubbleShows(), shown.has_value());
        if (shown) {
            EXPECT_EQ(bubble()->text(), *shown);
        }
    }
}

TEST_F(MyselfTest, TheBalanceHandedOnIsTheOneShownCutToCents)
{
    // 49.999 yuan are not 50: the balance screen and the withdrawal form read 49.99 and refuse
    // a withdrawal of 50.
    memberChange({ { "noReadNum", 0 }, { "wallet", "49.999" } });
    // The reply is set before the tab is opened, so the first appearance already reads 49.999 and
    // cuts it to 49.99.
    openPersonalTab();
    ASSERT_EQ(balance(), "49.99");
    // Tapping the balance text is what opens the balance screen.
    tapThrough("49.99");
    ASSERT_EQ(driver.topClass(), "VDBalanceViewController");
    EXPECT_TRUE(driver.sees("49.99"));
    EXPECT_FALSE(driver.sees("50.00"));
    tapThrough("提现（到支付宝或银行卡）");
    ASSERT_EQ(driver.topClass(), "VDTakeMoneyViewController");
    EXPECT_TRUE(driver.sees("49.99元"));
    EXPECT_FALSE(driver.sees("50.00元"));
    auto field = driver.findAs<ui::TextField>("#moneyTF");
    ASSERT_TRUE(field);
    // Typing "5" then "0" keeps only "5". The field refuses the keystroke that would make 50,
    // which is more than the 49.99 shown.
    driver.type(field, "50");
    EXPECT_EQ(field->text(), "5") << "no more than the balance can be typed";
}

TEST_F(MyselfTest, ABalanceWrittenAsAnyNumberShowsItsValueDownToTheWithdrawal)
{
    struct Case {
        fnd::Value wallet;
        const char* shown;
    };
    // These cases use scientific notation in both number and text form, plus a trailing unit
    // character, and each must reach the withdrawal form as the same two-decimal value.
    const Case cases[] = {
        { 200000.0, "200000.00" },
        { 1e5, "100000.00" },
        { "1e3", "1000.00" },
        { "1.5E2", "150.00" },
        { "1234.5元", "1234.50" },
    };
    openPersonalTab();
    for (const auto& c : cases) {
        memberChange({ { "noReadNum", 0 }, { "wallet", c.wallet } });
        refresh();
        EXPECT_EQ(balance(), c.shown) << c.wallet.dump();
        tapThrough(c.shown);
        ASSERT_EQ(driver.topClass(), "VDBalanceViewController") << c.wallet.dump();
        EXPECT_TRUE(driver.sees(c.shown)) << c.wallet.dump();
        tapThrough("提现（到支付宝或银行卡）");
        ASSERT_EQ(driver.topClass(), "VDTakeMoneyViewController") << c.wallet.dump();
        EXPECT_TRUE(driver.sees(std::string(c.shown) + "元")) << c.wallet.dump();
        auto field = driver.findAs<ui::TextField>("#moneyTF");
        ASSERT_TRUE(field);
        // A balance read correctly leaves the amount field enabled, and no refusal text about the
        // balance appears.
        EXPECT_TRUE(field->isEnabled()) << c.wallet.dump();
        EXPECT_FALSE(driver.sees("余额不足，无法提现")) << c.wallet.dump();
        // The pop is not animated, and the advance of 0.6 s followed by settling lets any leftover
        // transition finish before the next case refreshes and taps.
        personalStack()->popToRootViewController(false);
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
}

TEST_F(MyselfTest, ALargeUnreadCountStaysOnTheScreen)
{
    // The screen width is the right edge that the tab badge must stay within.
    const double width = ui::Screen::main().bounds().width();
    for (const char* count : { "5", "99", "123456", "123456789012" }) {
        memberChange({ { "noReadNum", count }, { "wallet", 1 } });
        openPersonalTab();
        refresh();
        // Waiting 0.1 s lets the badge and bubble layout catch up with the new count before their
        // frames are measured.
        driver.advance(0.1);
        ASSERT_EQ(badge(), count);
        auto tabs = tabBar();
        // The fourth tab button's badge label is the one measured here.
        auto label = tabs->tabBar()->buttons().at(3)->badgeLabel();
        // Converting to a null view gives window coordinates, so the label is compared with the
        // screen's edges and not with its button.
        const ui::Rect onScreen = label->convertRectTo(label->bounds(), nullptr);
        EXPECT_GE(onScreen.x(), 0) << count;
        EXPECT_LE(onScreen.maxX(), width) << count << ": the tab's badge runs off the screen";
        ASSERT_TRUE(bubbleShows()) << count;
        auto row = bubble()->superview();
        ASSERT_TRUE(row);
        EXPECT_GE(bubble()->frame().x(), 0) << count;
        // The bubble's frame is in its superview's coordinates, so it must fit inside the row's
        // own width.
        EXPECT_LE(bubble()->frame().maxX(), row->bounds().width()) << count;
    }
    // A short count keeps the round bubble.
    memberChange({ { "noReadNum", "5" }, { "wallet", 1 } });
    refresh();
    driver.advance(0.1);
    // After the long counts, a return to "5" brings the bubble back to a width of 20, so its width
    // follows the text rather than staying at the widest size reached.
    EXPECT_EQ(bubble()->frame().width(), 20);
}

TEST_F(MyselfTest, RefusalsFailuresAndOfflineChangeNothing)
{
    openPersonalTab();
    ASSERT_EQ(badge(), "2");
    ASSERT_EQ(balance(), "1234.50");
    // The count is taken after opening, because opening the tab itself sends one request.
    const size_t sent = server().requestsTo("user/getMemberChange").size();

    server().setReplyJson("user/getMemberChange", { { "errorcode", "10001" }, { "result", "token error" } });
    refresh();
    server().setReply("user/getMemberChange", { 500, "text/plain", "down" });
    refresh();
    // A refused reply and a 500 reply are both sent, which makes two more requests, yet neither
    // changes what is shown.
    EXPECT_EQ(server().requestsTo("user/getMemberChange").size(), sent + 2);

    vt::AppHarness::setNetwork("none");
    driver.settle();
    refresh();
    // When offline, the refresh sends no request at all.
    EXPECT_EQ(server().requestsTo("user/getMemberChange").size(), sent + 2) << "nothing is sent offline";

    EXPECT_EQ(badge(), "2");
    EXPECT_EQ(balance(), "1234.50");
    EXPECT_TRUE(bubbleShows());
    // A single network toast may or may not appear. Either outcome passes, but no other toast may.
    EXPECT_TRUE(driver.toasts().empty() || driver.toasts() == std::vector<std::string> { "请检查网络连接" });
    EXPECT_TRUE(driver.alerts().empty());
}

namespace {

class MyselfRefusedTest : public MyselfTest {
protected:
    // The fixture's reply is replaced with a refusal here, so the test below expects that no
    // accepted reply has ever reached the tab.
    void prepare(VDUserModel&) override
    {
        server().setReplyJson("user/getMemberChange", { { "errorcode", "10001" }, { "result", {} } });
    }
};

}

TEST_F(MyselfRefusedTest, BeforeTheFirstReplyTheBalanceIsZero)
{
    openPersonalTab();
    EXPECT_FALSE(badge());
    // With no accepted reply, the balance reads zero with two decimals and no count is shown.
    EXPECT_EQ(balance(), "0.00");
    EXPECT_FALSE(bubbleShows());
}

TEST_F(MyselfTest, ALocalBadgeGivesWayToTheServersCount)
{
    openPersonalTab();
    // A badge set locally is overwritten by the next reply's count, which here changes "3" to "1".
    personalStack()->tabBarItem()->setBadgeValue("3");
    memberChange({ { "noReadNum", "1" }, { "wallet", "0" } });
    refresh();
    EXPECT_EQ(badge(), "1");
}

TEST_F(MyselfTest, PullingDownStretchesTheHeaderPicture)
{
    openPersonalTab();
    auto picture = driver.findAs<ui::ImageView>("#headImageView");
    ASSERT_TRUE(picture);
    const double width = ui::Screen::main().bounds().width();
    // At rest, the header picture is half as tall as the screen is wide.
    EXPECT_DOUBLE_EQ(picture->frame().height(), width / 2);

    auto list = table();
    list->beginUserDrag();
    list->moveUserDrag({ 0, 100 });
    EXPECT_NEAR(picture->frame().height(), width / 2 + 100, 0.5);
    // Dragging down by 100 adds 100 to both the height and the upward offset. On a 375-wide
    // screen, the height goes from 187.5 to 287.5 and y becomes -287.5.
    EXPECT_NEAR(picture->frame().y(), -width / 2 - 100, 0.5);
    list->endUserDrag();
    // One second after the drag ends, the header is back to its rest height.
    driver.advance(1);
    EXPECT_NEAR(picture->frame().height(), width / 2, 0.5) << "back at rest";
}

TEST_F(MyselfTest, EntriesPushTheirScreensWithTheBarShown)
{
    struct Case {
        std::string target;
        std::string screen;
    };
    // A target is either visible text or a "#id", and tapThrough accepts both.
    const Case cases[] = {
        { "消息", "VDMessageViewController" },
        { "#settingButt", "VDSettingViewController" },
        { "联系我们", "VDContectUsViewController" },
        { "#anchorApplyButton", "VDChoosePlatformViewController" },
        { "我的直播", "VDMyLiveViewController" },
        { "申请资料", "VDSubmitInfoViewController" },
    };
    openPersonalTab();
    for (const auto& c : cases) {
        tapThrough(c.target);
        EXPECT_EQ(driver.topClass(), c.screen) << c.target;
        EXPECT_FALSE(personalStack()->isNavigationBarHidden()) << c.target;
        ASSERT_TRUE(driver.back()) << c.target;
        // Waiting 0.6 s lets the pop finish before the top screen and the bar are checked.
        driver.advance(0.6);
        driver.settle();
        EXPECT_EQ(driver.topClass(), "VDMyselfViewController") << c.target;
        EXPECT_TRUE(personalStack()->isNavigationBarHidden()) << c.target;
    }
    // Switching tabs leaves the bar hidden.
    driver.tap("发现");
    driver.settle();
    EXPECT_TRUE(personalStack()->isNavigationBarHidden());
}

TEST_F(MyselfTest, AChangedNameShowsAtTheNextAppearance)
{
    openPersonalTab();
    // The model is changed directly. The tab shows the new name only after it appears again, which
    // here comes from opening settings and going back.
    AppDelegate::shared()->userModel->nickname = "新名字";
    tapThrough("#settingButt");
    goBack();
    EXPECT_TRUE(driver.sees("新名字"));
}
