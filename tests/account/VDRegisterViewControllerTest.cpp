#include "AccountFlowFixture.h"

#include "account/VDRegisterViewController.h"
#include "common/ColorAddition.h"
#include "support/HeldDefaultsLock.h"

#include "platform/http/Reachability.h"

#include <filesystem>

namespace {

class RegisterTest : public AccountFlowTest {
protected:
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        tapAndSettle("注册");
        ASSERT_EQ(driver.topClass(), "VDRegisterViewController");
    }
    // Asks for a code for `phone` (the reply is the fixture's "00000:ok" unless set).
    void requestCode(const std::string& phone)
    {
        retype("phoneTF", phone);
        driver.tap("#getCodeButton");
        driver.settle();
    }
    std::string getCodeTitle() { return button("getCodeButton")->currentTitle(); }
    bool registerEnabled() { return button("registerAndLoginBtn")->isEnabled(); }
};

}

TEST_F(RegisterTest, StartsWithTheRegisterButtonGreyAndDisabled)
{
    EXPECT_EQ(driver.top()->title(), "注册");
    EXPECT_FALSE(registerEnabled());
    EXPECT_EQ(button("registerAndLoginBtn")->backgroundColor(), colorWithHexString("cccccc"));
    retype("phoneTF", "13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    EXPECT_FALSE(registerEnabled()) << "no code was sent to this number here";
    EXPECT_EQ(getCodeTitle(), "获取验证码");
}

TEST_F(RegisterTest, CodeRequestCountsDownOnTheClock)
{
    requestCode("13800138000");
    auto requests = server().requestsTo("user/sendcode");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].rawQuery.substr(0, 18), "phone=13800138000&");
    EXPECT_EQ(hudMessage(), "success: 发送成功");

    driver.advance(0.5);
    EXPECT_EQ(getCodeTitle(), "获取验证码");
    for (int left = 59; left >= 1; --left) {
        driver.advance(1);
        ASSERT_EQ(getCodeTitle(), "剩余" + std::to_string(left) + "秒");
    }
    // The same number gets nothing more while the count runs...
    driver.tap("#getCodeButton");
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/sendcode").size(), 1u);
    EXPECT_TRUE(driver.alerts().empty());

    driver.advance(1);
    EXPECT_EQ(getCodeTitle(), "获取验证码");
    EXPECT_EQ(button("getCodeButton")->backgroundColor(), colorWithHexString("f14b83"));
    // ...but may ask again once it ran out.
    driver.tap("#getCodeButton");
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/sendcode").size(), 2u);
    driver.advance(1);
    EXPECT_EQ(getCodeTitle(), "剩余59秒");
}

TEST_F(RegisterTest, AnotherNumberGetsItsOwnCodeAndCount)
{
    requestCode("13800138000");
    driver.advance(10.5);
    EXPECT_EQ(getCodeTitle(), "剩余50秒");
    requestCode("13900139000");
    EXPECT_EQ(server().requestsTo("user/sendcode").size(), 2u);
    EXPECT_EQ(server().requestsTo("user/sendcode")[1].params.at("phone"), "13900139000");
    driver.advance(1);
    EXPECT_EQ(getCodeTitle(), "剩余59秒");
}

TEST_F(RegisterTest, RegisterButtonRule)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    EXPECT_TRUE(registerEnabled());
    EXPECT_EQ(button("registerAndLoginBtn")->backgroundColor(), colorWithHexString("f14b83"));

    // One digit of the number changed: off again, and the get-code button at rest.
    driver.advance(3);
    retype("phoneTF", "13800138001");
    EXPECT_FALSE(registerEnabled());
    EXPECT_EQ(getCodeTitle(), "获取验证码");
    retype("phoneTF", "13800138000");
    EXPECT_TRUE(registerEnabled());

    retype("codeTF", "12345");
    EXPECT_FALSE(registerEnabled());
    retype("codeTF", "1234567");
    EXPECT_EQ(field("codeTF")->text(), "123456");
    EXPECT_TRUE(registerEnabled());
    retype("passwordTF", "abcde");
    EXPECT_FALSE(registerEnabled());
}

TEST_F(RegisterTest, PasswordShowsInPlainWhileItHoldsTextAndStopsAtSixteen)
{
    auto password = field("passwordTF");
    EXPECT_TRUE(password->secureTextEntry);
    retype("passwordTF", "a");
    EXPECT_FALSE(password->secureTextEntry);
    retype("passwordTF", "");
    EXPECT_TRUE(password->secureTextEntry);
    retype("passwordTF", "abcdefghijklmnopq");
    EXPECT_EQ(password->text(), "abcdefghijklmnop");
    EXPECT_FALSE(password->isFirstResponder());
}

TEST_F(RegisterTest, SuccessSignsInAndOpensTheFirstProfile)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    tapAndSettle("#registerAndLoginBtn");

    auto requests = server().requestsTo("user/register");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    std::string query = "phone=13800138000&code=123456&pwd=" + hashed("abcdef") + "&";
    EXPECT_EQ(requests[0].rawQuery.substr(0, query.size()), query);

    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *AppDelegate::shared()->userModel);
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::isLogin));
    // The signed-out stack stays under the first-profile screen.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST_F(RegisterTest, WhileTheRegistrationIsOutNothingLeavesTheScreenAndTheAcceptanceSignsIn)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    driver.hold("user/register");
    driver.tap("#registerAndLoginBtn");
    driver.settle();
    EXPECT_TRUE(driver.hud().shown);
    EXPECT_THROW(driver.back(), vt::DriverError) << "the back control is covered";
    EXPECT_THROW(driver.swipeBack(), vt::DriverError) << "the swipe back is refused";
    EXPECT_THROW(driver.tap("#registerAndLoginBtn"), vt::DriverError);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDRegisterViewController");
    EXPECT_EQ(server().requestsTo("user/register").size(), 1u);

    driver.release("user/register");
    driver.settle();
    driver.advance(0.5);
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    EXPECT_FALSE(driver.hud().shown) << "the cover lifts with the reply";
}

TEST_F(RegisterTest, ARecordThatCannotBeStoredIsReported)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    // Another instance of the app hangs in the middle of a save.
    HeldDefaultsLock other;
    driver.tap("#registerAndLoginBtn");
    driver.settle();
    EXPECT_TRUE(driver.sees(VDUserModel::notSavedMessage)) << driver.printScreen();
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
}

TEST_F(RegisterTest, TypedCodeIsEscapedBeforeSigning)
{
    requestCode("13800138000");
    retype("codeTF", "1&a=b2");
    retype("passwordTF", "abcdef");
    tapAndSettle("#registerAndLoginBtn");
    auto requests = server().requestsTo("user/register");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].rawQuery.substr(0, 34), "phone=13800138000&code=1%26a%3Db2&");
    EXPECT_EQ(requests[0].params.at("code"), "1&a=b2");
    EXPECT_EQ(requests[0].params.count("a"), 0u);
}

TEST_F(RegisterTest, ValidationRowsInOrder)
{
    requestCode("13800138000");
    struct Case {
        std::string code, password, alert;
    };
    const Case cases[] = {
        { "", "", "提示！ / 请输入验证码" },
        { "", "abcdef", "提示！ / 请输入验证码" },
        { "12345", "abcdef", "提示！ / 验证码必须为六位" },
        { "123456", "", "提示！ / 请设置账号密码" },
        { "123456", "abcde", "提示！ / 密码长度至少为六位" },
    };
    for (const auto& c : cases) {
        retype("codeTF", c.code);
        retype("passwordTF", c.password);
        // The button is disabled in these states; the check stands behind it all the same.
        button("registerAndLoginBtn")->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        driver.settle();
        EXPECT_EQ(takeAlert(), c.alert) << c.code << " / " << c.password;
    }
    EXPECT_TRUE(server().requestsTo("user/register").empty());

    auto check = VDRegisterViewController::checkRegistration("13800138001", "13800138000", "123456", "abcdef");
    EXPECT_EQ(check.outcome, VDRegisterViewController::Check::Outcome::Nothing);
}

TEST_F(RegisterTest, RegisterReplies)
{
    struct Case {
        std::string errorcode, alert, hud;
    };
    const Case cases[] = {
        { "10005", "提示！ / 验证码不正确", "" },
        { "10003", "提示！ / 用户已存在", "" },
        { "10011", "", "failure: 登录失败" },
        { "failed", "", "failure: 登录失败" },
    };
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    for (const auto& c : cases) {
        driver.advance(2);
        server().setReplyJson("user/register", { { "errorcode", c.errorcode }, { "result", {} } });
        if (c.errorcode == "failed")
            server().setReply("user/register", { 500, "text/plain", "oops" });
        driver.tap("#registerAndLoginBtn");
        driver.settle();
        EXPECT_EQ(takeAlert(), c.alert) << c.errorcode;
        EXPECT_EQ(hudMessage(), c.hud) << c.errorcode;
        EXPECT_EQ(driver.topClass(), "VDRegisterViewController");
        EXPECT_EQ(field("codeTF")->text(), "123456");
        EXPECT_FALSE(AppDelegate::shared()->userModel);
    }
}

TEST_F(RegisterTest, AnOkThatNamesNoUserIsAFailedRegistrationAndStoresNothing)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    for (const char* result : resultsWithoutUser) {
        SCOPED_TRACE(result);
        driver.advance(2);
        server().setReply("user/register", { 200, "application/json", okReplyWith(result) });
        driver.tap("#registerAndLoginBtn");
        driver.settle();
        EXPECT_EQ(hudMessage(), "failure: 登录失败");
        EXPECT_EQ(takeAlert(), "");
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDRegisterViewController");
        EXPECT_EQ(field("codeTF")->text(), "123456");
        EXPECT_FALSE(AppDelegate::shared()->userModel);
        EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::userModel));
    }
    EXPECT_EQ(server().requestsTo("user/register").size(), std::size(resultsWithoutUser));
}

TEST_F(RegisterTest, ADoubleTapRegistersOnce)
{
    server().setReply("user/register", { 200, "application/json",
        R"({"errorcode":"10005","result":{}})", 0.3 });
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    auto* window = driver.window();
    auto point = *vt::Driver::touchPoint(*button("registerAndLoginBtn"));
    window->sendTap(point);
    EXPECT_FALSE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner blocks the screen";
    window->sendTap(point);
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/register").size(), 1u);
    EXPECT_EQ(takeAlert(), "提示！ / 验证码不正确");
}

TEST_F(RegisterTest, CodeRequestOutcomes)
{
    // Wrong number lengths ask for a right one; nothing goes out.
    retype("phoneTF", "");
    tapAndSettle("#getCodeButton");
    EXPECT_EQ(takeAlert(), "提示 / 请输入手机号码");
    retype("phoneTF", "1380013800");
    tapAndSettle("#getCodeButton");
    EXPECT_EQ(takeAlert(), "提示 / 请输入正确手机号码");
    EXPECT_TRUE(server().requestsTo("user/sendcode").empty());

    server().setReplyJson("user/sendcode", { { "errorcode", "10003" }, { "result", {} } });
    requestCode("13800138000");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "用户已存在" });
    EXPECT_TRUE(button("getCodeButton")->isEnabled());
    EXPECT_FALSE(button("getCodeButton")->currentTitle().starts_with("剩余"));
    driver.advance(2);
    EXPECT_EQ(getCodeTitle(), "获取验证码") << "no countdown started";

    server().setReplyJson("user/sendcode", { { "errorcode", "99" }, { "result", {} } });
    requestCode("13800138001");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "发送失败" });
    driver.advance(2);

    server().setReply("user/sendcode", { 500, "text/plain", "oops" });
    requestCode("13800138002");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "发送失败" });
    EXPECT_TRUE(button("getCodeButton")->isEnabled());
    EXPECT_FALSE(registerEnabled());
}

TEST_F(RegisterTest, OfflineRegistrationSendsNothing)
{
    requestCode("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    driver.advance(2);
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    driver.settle();
    tapAndSettle("#registerAndLoginBtn");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无可用网络" });
    EXPECT_TRUE(server().requestsTo("user/register").empty());
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
}

TEST_F(RegisterTest, OfflineSendsNothing)
{
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    driver.settle();
    requestCode("13800138000");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无可用网络" });
    EXPECT_TRUE(server().requestsTo("user/sendcode").empty());
    EXPECT_EQ(getCodeTitle(), "获取验证码");
}

TEST_F(RegisterTest, AgreementLinkOpensTheAgreement)
{
    tapAndSettle("#agreementButton");
    EXPECT_EQ(driver.topClass(), "VDUserAgreementViewController");
}
