// The user's record and the messages when a reply asked before an accepted change comes after
// it: the change stays.

#include "PersonalFixture.h"

#include "personal/VDMessageViewController.h"

namespace {

class PersonalReadsTest : public PersonalTest {
protected:
    void retype(const std::string& id, const std::string& text) { driver.retype("#" + id, text); }
    std::vector<std::string> titles()
    {
        std::vector<std::string> out;
        if (auto screen = std::dynamic_pointer_cast<VDMessageViewController>(driver.top()))
            for (const auto& news : screen->messages())
                out.push_back(news->title.value_or(""));
        return out;
    }
};

TEST_F(PersonalReadsTest, ARecordAskedBeforeANewNicknameDoesNotBringTheOldOneBack)
{
    // The home tab asks for the user's record each time it shows; this answer is slow.
    openPersonalTab();
    driver.hold("user/getUserInfo");
    tapAndSettle("主播申请");
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(server().held().size(), 1u);

    openPersonalTab();
    tapThrough("#headImgButton");
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    retype("nickNameTF", "新名字");
    driver.tap("#commitButton");
    driver.settle();
    ASSERT_EQ(hudMessage(), "success: 修改成功");

    driver.release("user/getUserInfo");
    driver.settle();
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "新名字");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新名字");

    // The next save of the sex alone sends the name the server holds.
    driver.advance(1.5);
    driver.settle();
    tapThrough("#headImgButton");
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    server().clearRequests();
    driver.tap(AppDelegate::shared()->userModel->sex == "0" ? "#leftButton" : "#rightButton");
    driver.tap("#commitButton");
    driver.settle();
    auto saves = server().requestsTo("user/modifymemberinfo");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].params.at("nickName"), "新名字");
}

TEST_F(PersonalReadsTest, AMessageDeletedWhileAPullDownIsOutIsNotListedAgain)
{
    openPersonalTab();
    tapThrough("消息");
    driver.advance(0.6);
    ASSERT_EQ(driver.topClass(), "VDMessageViewController");
    ASSERT_EQ(titles().front(), "申请审核通过");

    driver.hold("user/messageList");
    driver.pullToRefresh(table());
    driver.settle();
    ASSERT_EQ(server().held().size(), 1u);
    driver.drag(driver.find("申请审核通过"), { -200, 0 }, 0.05);
    driver.tap("#deleteButton");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    ASSERT_EQ(server().requestsTo("user/removeMessage").size(), 1u);
    ASSERT_FALSE(driver.sees("申请审核通过"));

    // From now on the server lists the other messages only.
    fnd::Value rest = fnd::Value::array();
    rest.push_back({ { "id", "2" }, { "title", "提现到账通知" }, { "content", "到账" }, { "addTime", "2016-03-01 15:00" },
                     { "isRead", "0" } });
    rest.push_back({ { "id", "3" }, { "title", "欢迎加入Vardly" }, { "content", "欢迎" }, { "addTime", "2016-02-28 09:00" },
                     { "isRead", "1" } });
    server().setReplyJson("user/messageList", { { "errorcode", "00000:ok" }, { "result", rest }, { "total", "2" } });
    driver.release("user/messageList");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    EXPECT_EQ(titles(), (std::vector<std::string> { "提现到账通知", "欢迎加入Vardly" }));
    EXPECT_FALSE(driver.sees("申请审核通过"));
    EXPECT_EQ(server().requestsTo("user/messageList").size(), 3u) << "asked again after the deletion";
}

}
