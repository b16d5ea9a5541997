#include "AccountFlowFixture.h"

#include "account/ForgetPswViewController.h"
#include "account/VDLoginViewController.h"
#include "common/ColorAddition.h"

#include "platform/http/Reachability.h"
#include "platform/ui/Application.h"

namespace {

class ForgetPswTest : public AccountFlowTest {
protected:
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        tapAndSettle("登录");
        tapAndSettle("#forgetPswButton");
        ASSERT_EQ(driver.topClass(), "ForgetPswViewController");
    }
    void requestCode(const std::string& phone)
    {
        retype("phoneTF", phone);
        driver.tap("#getCodeButton");
        driver.settle();
    }
    // A code for the number, then the code and a new password typed.
    void fillForm(const std::string& phone, const std::string& password)
    {
        requestCode(phone);
        retype("codeTF", "654321");
        retype("passwordTF", password);
    }
    bool resetEnabled() { return button("resetPswnBtn")->isEnabled(); }
};

}

TEST_F(ForgetPswTest, ResetReturnsToTheLoginWithThePhoneOnce)
{
    EXPECT_EQ(driver.top()->title(), "忘记密码");
    EXPECT_FALSE(resetEnabled());
    EXPECT_EQ(button("resetPswnBtn")->backgroundColor(), colorWithHexString("cccccc"));

    fillForm("13800138000", "newpassword12345");
    EXPECT_EQ(field("passwordTF")->text(), "newpassword12345");
    ASSERT_TRUE(resetEnabled());
    tapAndSettle("#resetPswnBtn");

    auto code = server().requestsTo("user/forgetpwd");
    ASSERT_EQ(code.size(), 1u);
    EXPECT_TRUE(code[0].tokenValid);
    EXPECT_EQ(code[0].rawQuery.substr(0, 18), "phone=13800138000&");
    auto reset = server().requestsTo("user/modifypwd");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_TRUE(reset[0].tokenValid);
    std::string query = "phone=13800138000&code=654321&pwd=" + hashed("newpassword12345") + "&";
    EXPECT_EQ(reset[0].rawQuery.substr(0, query.size()), query);

    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    EXPECT_EQ(field("phoneNumTF")->text(), "13800138000");
    EXPECT_TRUE(field("passwordTF")->isFirstResponder());
    EXPECT_FALSE(AppDelegate::shared()->userModel) << "a reset signs nobody in";

    // The number is handed over once: a later appearance leaves the field alone.
    retype("phoneNumTF", "");
    tapAndSettle("#quicklyRegisterButton");
    ASSERT_TRUE(driver.swipeBack());
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
    EXPECT_EQ(field("phoneNumTF")->text(), "");
    EXPECT_TRUE(field("phoneNumTF")->isFirstResponder());

    // The new 16-character password logs in.
    retype("phoneNumTF", "13800138000");
    retype("passwordTF", "newpassword12345");
    tapAndSettle("#loginButton");
    auto login = server().requestsTo("user/memberlogin");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].params.at("pwd"), hashed("newpassword12345"));
}

TEST_F(ForgetPswTest, TheLoginIsFoundByItsClassWhereverItStands)
{
    // One more screen between the login and this one.
    auto navigation = driver.top()->navigationController();
    ASSERT_TRUE(navigation);
    auto stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 3u);
    auto login = stack[1];
    stack.insert(stack.begin() + 2, std::make_shared<ui::ViewController>());
    navigation->setViewControllers(stack, false);

    fillForm("13800138000", "abcdef");
    tapAndSettle("#resetPswnBtn");
    EXPECT_EQ(driver.top(), login);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(field("phoneNumTF")->text(), "13800138000");
    EXPECT_TRUE(field("passwordTF")->isFirstResponder());
}

TEST_F(ForgetPswTest, ResetReplies)
{
    struct Case {
        std::string errorcode, alert, hud;
    };
    const Case cases[] = {
        { "10005", "提示！ / 验证码不正确", "" },
        { "10003", "提示！ / 用户已存在", "" },
        { "10011", "", "failure: 重置失败" },
        { "failed", "", "failure: 重置失败" },
    };
    fillForm("13800138000", "abcdef");
    for (const auto& c : cases) {
        driver.advance(2);
        server().setReplyJson("user/modifypwd", { { "errorcode", c.errorcode }, { "result", {} } });
        if (c.errorcode == "failed")
            server().setReply("user/modifypwd", { 500, "text/plain", "oops" });
        driver.tap("#resetPswnBtn");
        driver.settle();
        EXPECT_EQ(takeAlert(), c.alert) << c.errorcode;
        EXPECT_EQ(hudMessage(), c.hud) << c.errorcode;
        EXPECT_EQ(driver.topClass(), "ForgetPswViewController");
        EXPECT_EQ(field("codeTF")->text(), "654321");
        EXPECT_EQ(field("passwordTF")->text(), "abcdef");
    }
    EXPECT_EQ(server().requestsTo("user/modifypwd").size(), std::size(cases));
}

TEST_F(ForgetPswTest, ADoubleTapResetsOnce)
{
    server().setReply("user/modifypwd", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})", 0.3 });
    fillForm("13800138000", "abcdef");
    auto point = *vt::Driver::touchPoint(*button("resetPswnBtn"));
    driver.window()->sendTap(point);
    EXPECT_FALSE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner blocks the screen";
    driver.window()->sendTap(point);
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(server().requestsTo("user/modifypwd").size(), 1u);
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
}

TEST_F(ForgetPswTest, CodeRequestOutcomes)
{
    server().setReplyJson("user/forgetpwd", { { "errorcode", "10011" }, { "result", {} } });
    requestCode("13800138000");
    EXPECT_EQ(takeAlert(), "提示 / 用户不存在");
    EXPECT_TRUE(button("getCodeButton")->isEnabled());
    driver.advance(2);
    EXPECT_EQ(button("getCodeButton")->currentTitle(), "获取验证码");

    server().setReplyJson("user/forgetpwd", { { "errorcode", "10003" }, { "result", {} } });
    requestCode("13800138000");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "发送失败" });
    driver.advance(2);

    server().setReply("user/forgetpwd", { 500, "text/plain", "oops" });
    requestCode("13800138000");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "发送失败" });
    EXPECT_TRUE(button("getCodeButton")->isEnabled());
    EXPECT_EQ(server().requestsTo("user/forgetpwd").size(), 3u);

    retype("phoneTF", "138");
    tapAndSettle("#getCodeButton");
    EXPECT_EQ(takeAlert(), "提示 / 请输入正确手机号码");
    EXPECT_EQ(server().requestsTo("user/forgetpwd").size(), 3u);
}

TEST_F(ForgetPswTest, CountdownAndAskingAgainAfterIt)
{
    requestCode("13800138000");
    EXPECT_EQ(hudMessage(), "success: 发送成功");
    driver.advance(1.5);
    EXPECT_EQ(button("getCodeButton")->currentTitle(), "剩余59秒");
    driver.tap("#getCodeButton");
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/forgetpwd").size(), 1u);
    driver.advance(59);
    EXPECT_EQ(button("getCodeButton")->currentTitle(), "获取验证码");
    driver.tap("#getCodeButton");
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/forgetpwd").size(), 2u);
}

TEST_F(ForgetPswTest, PhoneTakesDigitsOnlyAndPasswordSixteen)
{
    retype("phoneTF", "1380013800a");
    EXPECT_EQ(field("phoneTF")->text(), "1380013800");
    retype("passwordTF", "abcdefghijklmnopq");
    EXPECT_EQ(field("passwordTF")->text(), "abcdefghijklmnop");
    EXPECT_FALSE(field("passwordTF")->isFirstResponder());
}

TEST_F(ForgetPswTest, OfflineSendsNothing)
{
    fillForm("13800138000", "abcdef");
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    driver.settle();
    driver.advance(2);
    tapAndSettle("#resetPswnBtn");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无可用网络" });
    EXPECT_TRUE(server().requestsTo("user/modifypwd").empty());
    driver.advance(2);
    retype("phoneTF", "13900139000");
    tapAndSettle("#getCodeButton");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无可用网络" });
    EXPECT_EQ(server().requestsTo("user/forgetpwd").size(), 1u);
}

TEST_F(ForgetPswTest, CallButtonDialsCustomerService)
{
    tapAndSettle("#callBtn");
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string> { "tel://4008201314" });
    tapAndSettle("#callBtn");
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), 2u);
    // No view is left behind on the screen for it.
    EXPECT_EQ(driver.findAll("WebView").size(), 0u);
}
