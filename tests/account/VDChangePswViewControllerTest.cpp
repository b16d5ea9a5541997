#include "ChangePswFixture.h"

#include "platform/ui/Label.h"
#include "support/HeldDefaultsLock.h"

TEST_F(ChangePswTest, ChecksInTheirOrder)
{
    EXPECT_EQ(driver.top()->title(), "修改密码");
    struct Case {
        std::string oldPassword, newPassword, confirmation, alert;
    };
    const Case cases[] = {
        { "", "", "", "提示 / 请输入您的旧密码" },
        { "", "abcdef", "abcdef", "提示 / 请输入您的旧密码" },
        { "abcdef", "", "abcdef", "提示 / 请输入新密码" },
        { "abcdef", "ghijkl", "", "提示 / 请确认您的新密码" },
        { "abcde", "ab", "x", "提示 / 您输入的旧密码有误" },
        { "abcdef", "ghijk", "x", "提示 / 您输入的密码长度不符合要求" },
        { "abcdef", "abcdef", "zzzzzz", "提示 / 新旧密码不能一样" },
        { "abcdef", "ghijkl", "ghijkm", "提示 / 您输入的确认密码与新密码不一致，请重新输入！" },
    };
    for (const auto& c : cases) {
        fill(c.oldPassword, c.newPassword, c.confirmation);
        tapAndSettle("#certainChangeButton");
        EXPECT_EQ(takeAlert(), c.alert) << c.oldPassword << " / " << c.newPassword << " / " << c.confirmation;
    }
    // Only the confirmation is emptied after a mismatch.
    EXPECT_EQ(field("oldPswTF")->text(), "abcdef");
    EXPECT_EQ(field("nePswTF")->text(), "ghijkl");
    EXPECT_EQ(field("certainTF")->text(), "");
    EXPECT_TRUE(server().requestsTo("user/modifynewpwd").empty());
}

TEST_F(ChangePswTest, LengthHintAndSixteenCharacters)
{
    retype("nePswTF", "abc");
    EXPECT_EQ(hint(), "6-16位");
    retype("nePswTF", "abcdef");
    EXPECT_EQ(hint(), "");
    retype("nePswTF", "abcdefghijklmnopq");
    EXPECT_EQ(field("nePswTF")->text(), "abcdefghijklmnop");
    EXPECT_FALSE(field("nePswTF")->isFirstResponder());
    for (const char* id : { "oldPswTF", "certainTF" }) {
        retype(id, "abcdefghijklmnopq");
        EXPECT_EQ(field(id)->text(), "abcdefghijklmnop") << id;
        EXPECT_FALSE(field(id)->isFirstResponder()) << id;
    }
}

TEST_F(ChangePswTest, SuccessSignsOutAfterSixTenthsKeepingTheUser)
{
    fill("oldpass", "newpass1234", "newpass1234");
    driver.tap("#certainChangeButton");
    driver.settle();

    auto requests = server().requestsTo("user/modifynewpwd");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    std::string query = "uid=10086&oldpwd=" + hashed("oldpass") + "&newpwd=" + hashed("newpass1234") + "&";
    EXPECT_EQ(requests[0].rawQuery.substr(0, query.size()), query);

    EXPECT_EQ(hudMessage(), "success: 修改成功");
    driver.advance(0.55);
    EXPECT_EQ(std::string(root()->className()), "VDTabBarViewController");
    driver.advance(0.1);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "0");
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_FALSE(driver.hud().shown);
    EXPECT_FALSE(driver.find("#passButton")) << "no launch splash after a password change";
    EXPECT_TRUE(VDUserModel::restoreFromUserDefaults());
    EXPECT_TRUE(AppDelegate::shared()->userModel);

    // The next launch shows the chooser although the user record is still stored.
    harness.relaunch();
    driver.advance(3.5);
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
}

TEST_F(ChangePswTest, ASignOutThatCannotBeStoredIsSaid)
{
    fill("oldpass", "newpass1234", "newpass1234");
    driver.tap("#certainChangeButton");
    driver.settle();
    // Another instance of the app hangs in the middle of a save.
    HeldDefaultsLock other;
    driver.advance(0.65);
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_EQ(hudMessage(), std::string("failure: ") + VDUserModel::signOutNotSavedMessage);
}

TEST_F(ChangePswTest, Replies)
{
    struct Case {
        std::string errorcode, alert, toast;
    };
    const Case cases[] = {
        { "10006", "提示！ / 账号或密码有误", "" },
        { "10011", "提示 / 用户不存在", "" },
        { "10003", "", "修改失败" },
        { "failed", "", "修改失败" },
    };
    fill("oldpass", "newpass", "newpass");
    for (const auto& c : cases) {
        driver.advance(2);
        server().setReplyJson("user/modifynewpwd", { { "errorcode", c.errorcode }, { "result", {} } });
        if (c.errorcode == "failed")
            server().setReply("user/modifynewpwd", { 500, "text/plain", "oops" });
        driver.tap("#certainChangeButton");
        driver.settle();
        EXPECT_EQ(takeAlert(), c.alert) << c.errorcode;
        EXPECT_EQ(driver.toasts(), c.toast.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.toast })
            << c.errorcode;
        EXPECT_FALSE(driver.hud().shown);
        EXPECT_EQ(driver.topClass(), "VDChangePswViewController");
        EXPECT_EQ(field("certainTF")->text(), "newpass");
    }
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "1");
}

TEST_F(ChangePswTest, ADoubleTapChangesOnce)
{
    server().setReply("user/modifynewpwd", { 200, "application/json", R"({"errorcode":"10006","result":{}})", 0.3 });
    fill("oldpass", "newpass", "newpass");
    auto point = *vt::Driver::touchPoint(*button("certainChangeButton"));
    driver.window()->sendTap(point);
    EXPECT_FALSE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner blocks the screen";
    driver.window()->sendTap(point);
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/modifynewpwd").size(), 1u);
    EXPECT_EQ(takeAlert(), "提示！ / 账号或密码有误");
}

TEST_F(ChangePswTest, TheUserIdIsEscapedBeforeSigning)
{
    AppDelegate::shared()->userModel->uid = "10 086&uid=1";
    fill("oldpass", "newpass", "newpass");
    tapAndSettle("#certainChangeButton");
    auto requests = server().requestsTo("user/modifynewpwd");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].rawQuery.substr(0, 27), "uid=10%20086%26uid%3D1&oldp");
    EXPECT_EQ(requests[0].params.at("uid"), "10 086&uid=1");
}
