// The user's record and the messages when a reply asked before an accepted change comes after
// it: the change stays.

#include "PersonalFixture.h"

#include "personal/VDMessageViewController.h"
#include "personal/VDNewsListTableViewCell.h"
#include "personal/VDSettingUserBasicInfoViewController.h"
#include "support/TestPicture.h"

#include "platform/ui/Label.h"

#include <functional>
#include <optional>

namespace {

// Helpers for tests where the server answers a request only after a later change it accepted. They
// read the message list on the top screen and hold one refresh of the user's record.
class PersonalReadsTest : public PersonalTest {
protected:
    // Prefixes the name with "#", the form every identifier selector in these tests takes.
    void retype(const std::string& id, const std::string& text) { driver.retype("#" + id, text); }
    std::vector<std::string> titles()
    {
        // Stays empty when the top screen is not the message list; a message without a title gives
        // "".
        std::vector<std::string> out;
        if (auto screen = std::dynamic_pointer_cast<VDMessageViewController>(driver.top()))
            for (const auto& news : screen->messages())
                out.push_back(news->title.value_or(""));
        return out;
    }
    // Whether the row of `title` carries the unread mark; nothing when no row shows it.
    std::optional<bool> markedUnread(const std::string& title)
    {
        auto screen = std::dynamic_pointer_cast<VDMessageViewController>(driver.top());
        if (!screen)
            return std::nullopt;
        const auto& messages = screen->messages();
        for (size_t row = 0; row < messages.size(); ++row) {
            // The stored title is optional, so a message with no title never matches and is
            // skipped.
            if (messages[row]->title != title)
                continue;
            // Row `row` of section 0 is asked of the table; the cast fails when the table hands
            // back no cell of the list's cell type.
            auto cell = std::dynamic_pointer_cast<VDNewsListTableViewCell>(
                table()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<int>(row), 0)));
            if (!cell)
                return std::nullopt;
            // Unread means the cell's unread label is showing.
            return !cell->noReadLabel->isHidden();
        }
        return std::nullopt;
    }
    // The home tab asks for the user's record each time it shows; this answer is held.
    void holdARecordRefresh()
    {
        // The hold is set after the personal tab is open and before the other tab is tapped, so
        // the held request is the one showing that tab sends.
        openPersonalTab();
        driver.hold("user/getUserInfo");
        tapAndSettle("主播申请");
        driver.advance(0.5);
        driver.settle();
        // Exactly one request must be held. A failure here only returns from this helper, so a
        // caller that must stop wraps the call.
        ASSERT_EQ(server().held().size(), 1u);
    }
};

TEST_F(PersonalReadsTest, ARecordAskedBeforeANewNicknameDoesNotBringTheOldOneBack)
{
    // Stops the test if the helper's own assertion failed.
    ASSERT_NO_FATAL_FAILURE(holdARecordRefresh());

    openPersonalTab();
    tapThrough("#headImgButton");
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    retype("nickNameTF", "新名字");
    driver.tap("#commitButton");
    driver.settle();
    ASSERT_EQ(hudMessage(), "success: 修改成功");

    // The record asked before the save now arrives, still carrying the old nickname.
    driver.release("user/getUserInfo");
    driver.settle();
    // Both the in-memory model and the copy restored from user defaults must keep the name the
    // save set.
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "新名字");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新名字");

    // The next save of the sex alone sends the name the server holds.
    driver.advance(1.5);
    // Waits before the editor is opened again.
    driver.settle();
    tapThrough("#headImgButton");
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    // Cleared so that only requests sent by this second save are counted.
    server().clearRequests();
    // The sex button tapped depends on the current value. The name field is not retyped, so the
    // request's nickName comes from what the app now holds.
    driver.tap(AppDelegate::shared()->userModel->sex == "0" ? "#leftButton" : "#rightButton");
    driver.tap("#commitButton");
    driver.settle();
    auto saves = server().requestsTo("user/modifymemberinfo");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].params.at("nickName"), "新名字");
}

TEST_F(PersonalReadsTest, ARecordAskedBeforeANewAvatarDoesNotBringTheOldOneBack)
{
    // Writes a picture file into the app's data directory for the picker to hand back.
    const std::string picture = writeTestPicture(std::filesystem::path(harness.dataDir()) / "avatar.png", 40, 30, 200);
    // `screen` is the class the top screen must be once `open` has run.
    struct Case {
        const char* screen;
        std::function<void()> open;
        const char* sheet;  // the control that offers the picture's sources
    };
    // The two screens from which the avatar can be replaced.
    const Case cases[] = {
        { "VDHeadImageViewController", [&] { tapThrough("#headImgButton"); tapThrough("头像"); }, "更换" },
        { "VDSettingUserBasicInfoViewController",
          [&] {
              // This screen is pushed straight onto the personal stack instead of being reached by
              // taps.
              personalStack()->pushViewController(std::make_shared<VDSettingUserBasicInfoViewController>(), true);
              driver.settle();
              driver.advance(0.5);
          },
          "#setImageButton" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Each pass holds its own stale record before the upload.
        holdARecordRefresh();
        openPersonalTab();
        c.open();
        ASSERT_EQ(driver.topClass(), c.screen);
        tapThrough(c.sheet);
        // Chooses the local album in the source sheet, then picks the written file.
        driver.tapActionSheetButton("本地相册");
        driver.advance(0.5);
        driver.pick(picture);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        const std::string headpic = AppDelegate::shared()->userModel->headpic.value_or("");
        // After the upload the model's headpic must be a URL under the test server's /files/; the
        // value is printed on failure.
        ASSERT_TRUE(headpic.starts_with(server().url() + "/files/")) << headpic;

        // The record asked before the avatar went up still names the old one.
        driver.release("user/getUserInfo");
        driver.settle();
        EXPECT_EQ(AppDelegate::shared()->userModel->headpic, headpic);
        EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->headpic, headpic);

        // Back to the stack's root without animation, so the next case starts from the tab.
        personalStack()->popToRootViewController(false);
        driver.settle();
        driver.advance(1);
    }
}

TEST_F(PersonalReadsTest, ARecordAskedBeforeTheSameHostSignsInAgainDoesNotReplaceTheSignIns)
{
    holdARecordRefresh();
    openPersonalTab();
    // Signs out through settings and confirms the alert; the app must land on the chooser.
    tapThrough("#settingButt");
    driver.tap("退出登录");
    driver.tapAlertButton("退出");
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");

    // Back in as the same host, whose record the sign-in gives as it stands now.
    fnd::Value now = { { "uid", "10086" }, { "phone", "13800138000" }, { "nickname", "新名字" },
                       { "headpic", server().url() + "/img/head.png" }, { "sex", "1" } };
    // The sign-in reply carries the record as the server now holds it, with the new nickname.
    server().setReplyJson("user/memberlogin", { { "errorcode", "00000:ok" }, { "result", now } });
    // The home tab's refresh after it does not get through.
    server().setReply("user/getUserInfo", { 500, "text/plain", "down" });
    tapAndSettle("登录");
    retype("phoneNumTF", "13800138000");
    retype("passwordTF", "abcdef");
    tapAndSettle("#loginButton");
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(AppDelegate::shared()->userModel->nickname, "新名字");
    // Two replies are held: the record asked before signing out and the refresh sent after signing
    // in.
    ASSERT_EQ(server().held().size(), 2u);

    // Lets the held replies go.
    driver.release("user/getUserInfo");
    driver.settle();
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "新名字");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新名字");
}

TEST_F(PersonalReadsTest, AMessageOpenedWhileAPullDownIsOutStaysRead)
{
    // Whichever the app hears first, the list asked before the opening or the server taking the
    // report that the message was read.
    struct Case {
        // `order` names the case for the trace.
        const char* order;
        // `reportFirst` means the read report is answered before the held list reply.
        bool reportFirst;
        // `listsAsked` is the list request count at the end: 3 with the report first (opening,
        // pull down and one more), 2 with the list first (opening and pull down only).
        size_t listsAsked;
    };
    const Case cases[] = {
        { "the report taken, then the list", true, 3 },
        { "the list, then the report taken", false, 2 },
    };
    // The list the server gives once it has the report: message 1 read, message 2 still unread.
    fnd::Value read = fnd::Value::array();
    read.push_back({ { "id", "1" }, { "title", "申请审核通过" }, { "content", "通过" }, { "addTime", "2016-03-02 10:20" },
                     { "isRead", "1" } });
    read.push_back({ { "id", "2" }, { "title", "提现到账通知" }, { "content", "到账" }, { "addTime", "2016-03-01 15:00" },
                     { "isRead", "0" } });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        // Replies and requests are reset each pass, so the counts checked at the end cover only
        // this case.
        server().clearReplies();
        server().clearRequests();
        openPersonalTab();
        tapThrough("消息");
        driver.advance(0.6);
        ASSERT_EQ(driver.topClass(), "VDMessageViewController");
        // In the default data the first message starts unread.
        ASSERT_EQ(markedUnread("申请审核通过"), true);

        // The pull down's list request stays held while the message is opened.
        driver.hold("user/messageList");
        driver.pullToRefresh(table());
        driver.settle();
        // With the list first, the read report is held too, so it is answered only after the list.
        if (!c.reportFirst)
            driver.hold("user/messageInfo");
        tapThrough("申请审核通过");
        driver.advance(0.6);
        driver.settle();
        ASSERT_EQ(driver.topClass(), "VDNewsDetailViewController");
        // Opening the message sends exactly one read report.
        ASSERT_EQ(server().requestsTo("user/messageInfo").size(), 1u);
        goBack();

        // From the report on the server lists the message read.
        server().setReplyJson("user/messageList", { { "errorcode", "00000:ok" }, { "result", read }, { "total", "2" } });
        // The held list is now answered with `read`. In the list-first case the report follows it.
        driver.release("user/messageList");
        driver.settle();
        driver.advance(0.6);
        driver.settle();
        if (!c.reportFirst) {
            driver.release("user/messageInfo");
            driver.settle();
            driver.advance(0.6);
            driver.settle();
        }
        // Whatever the order, the opened message shows read and the other keeps its mark.
        EXPECT_EQ(markedUnread("申请审核通过"), false);
        EXPECT_EQ(markedUnread("提现到账通知"), true);
        EXPECT_EQ(server().requestsTo("user/messageList").size(), c.listsAsked);

        // Pops without animation so the next case reopens the list from the root.
        personalStack()->popToRootViewController(false);
        driver.settle();
        driver.advance(1);
    }
}

TEST_F(PersonalReadsTest, AnUnreadCountAskedBeforeAMessageWasReadIsAskedAgain)
{
    openPersonalTab();
    // The badge starts at the default count of "2".
    ASSERT_EQ(personalStack()->tabBarItem()->badgeValue(), "2");
    // The personal tab asks for the count each time it shows; this answer is slow.
    driver.hold("user/getMemberChange");
    tapAndSettle("主播申请");
    openPersonalTab();
    ASSERT_EQ(server().held().size(), 1u);

    tapThrough("消息");
    driver.advance(0.6);
    tapThrough("申请审核通过");
    driver.advance(0.6);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDNewsDetailViewController");
    // Opening the message sent one read report while the count is still held.
    ASSERT_EQ(server().requestsTo("user/messageInfo").size(), 1u);

    // From the report on the server counts one unread message.
    server().setReplyJson("user/getMemberChange",
                          { { "errorcode", "00000:ok" }, { "result", { { "noReadNum", "1" }, { "wallet", "1234.5" } } } });
    // The held count request is answered after the read, and the badge must end at "1".
    driver.release("user/getMemberChange");
    driver.settle();
    EXPECT_EQ(personalStack()->tabBarItem()->badgeValue(), "1");
}

TEST_F(PersonalReadsTest, AMessageDeletedWhileAPullDownIsOutIsNotListedAgain)
{
    openPersonalTab();
    tapThrough("消息");
    driver.advance(0.6);
    ASSERT_EQ(driver.topClass(), "VDMessageViewController");
    // The first row before deleting is the message that will be removed.
    ASSERT_EQ(titles().front(), "申请审核通过");

    driver.hold("user/messageList");
    driver.pullToRefresh(table());
    driver.settle();
    ASSERT_EQ(server().held().size(), 1u);
    // A 200-point leftward drag in 0.05 s brings out the row's delete button.
    driver.drag(driver.find("申请审核通过"), { -200, 0 }, 0.05);
    driver.tap("#deleteButton");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    // One delete request has gone, and the row is off screen while the pull down is still held.
    ASSERT_EQ(server().requestsTo("user/removeMessage").size(), 1u);
    ASSERT_FALSE(driver.sees("申请审核通过"));

    // From now on the server lists the other messages only.
    fnd::Value rest = fnd::Value::array();
    rest.push_back({ { "id", "2" }, { "title", "提现到账通知" }, { "content", "到账" }, { "addTime", "2016-03-01 15:00" },
                     { "isRead", "0" } });
    rest.push_back({ { "id", "3" }, { "title", "欢迎加入Vardly" }, { "content", "欢迎" }, { "addTime", "2016-02-28 09:00" },
                     { "isRead", "1" } });
    // The held pull down is answered with the list that no longer holds the deleted message.
    server().setReplyJson("user/messageList", { { "errorcode", "00000:ok" }, { "result", rest }, { "total", "2" } });
    driver.release("user/messageList");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    // Only the remaining messages are listed, in server order.
    EXPECT_EQ(titles(), (std::vector<std::string> { "提现到账通知", "欢迎加入Vardly" }));
    EXPECT_FALSE(driver.sees("申请审核通过"));
    EXPECT_EQ(server().requestsTo("user/messageList").size(), 3u) << "asked again after the deletion";
}

}
