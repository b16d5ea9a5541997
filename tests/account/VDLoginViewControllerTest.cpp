#include "AccountFlowFixture.h"

#include "account/VDLoginViewController.h"
#include "common/ServerAction.h"

#include "platform/foundation/Value.h"
#include "support/HeldDefaultsLock.h"
#include "support/TextFiles.h"

#include <filesystem>
#include "platform/http/Reachability.h"

namespace {

class LoginTest : public AccountFlowTest {
protected:
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        tapAndSettle("登录");
        ASSERT_EQ(driver.topClass(), "VDLoginViewController");
    }
    void login(const std::string& phone, const std::string& password)
    {
        retype("phoneNumTF", phone);
        retype("passwordTF", password);
        tapAndSettle("#loginButton");
    }
};

}

TEST_F(LoginTest, ChooserPushesLoginWithThePhoneFieldFocused)
{
    EXPECT_TRUE(field("phoneNumTF")->isFirstResponder());
    EXPECT_TRUE(field("passwordTF")->secureTextEntry);
    EXPECT_EQ(field("phoneNumTF")->keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(button("forgetPswButton")->currentTitle(), "忘记密码？");
    EXPECT_EQ(driver.top()->title(), "登录");
}

TEST_F(LoginTest, FieldFilter)
{
    struct Case {
        const char* field;
        std::string typed;
        std::string kept;
        bool stillEditing;
    };
    const Case cases[] = {
        { "phoneNumTF", "138 0013.8000", "13800138000", true },
        { "phoneNumTF", "1380013800x", "1380013800", true },
        // A number holds digits only, wherever the stray character stands.
        { "phoneNumTF", "138a0013800", "1380013800", true },
        { "phoneNumTF", "+86-138", "86138", true },
        { "phoneNumTF", "138001380001", "13800138000", false },
        { "passwordTF", "abc def.", "abc def.", true },
        // 13 to 16 characters are fine: a password set on the reset screen may be that long.
        { "passwordTF", "abcdefghijklmnop", "abcdefghijklmnop", true },
        { "passwordTF", "abcdefghijklmnopq", "abcdefghijklmnop", false },
    };
    for (const auto& c : cases) {
        retype(c.field, c.typed);
        EXPECT_EQ(field(c.field)->text(), c.kept) << c.field << " \"" << c.typed << "\"";
        EXPECT_EQ(field(c.field)->isFirstResponder(), c.stillEditing) << c.field << " \"" << c.typed << "\"";
    }

    // A pasted number loses everything but its digits at once.
    auto phone = field("phoneNumTF");
    retype("phoneNumTF", "");
    phone->userPasteText("138 0013 8000a");
    EXPECT_EQ(phone->text(), "13800138000");
}

TEST_F(LoginTest, ValidationAlertsAndNothingIsSentUntilTheFormIsRight)
{
    struct Case {
        std::string phone, password, alert;
    };
    const Case cases[] = {
        { "", "", "提示！ / 请输入手机号码" },
        { "", "abcdef", "提示！ / 请输入手机号码" },
        { "1380013800", "abcdef", "提示！ / 请输入正确的手机号码" },
        { "13800138000", "", "提示！ / 请输入密码" },
        { "13800138000", "abcde", "提示！ / 密码长度至少为六位" },
    };
    for (const auto& c : cases) {
        login(c.phone, c.password);
        EXPECT_EQ(takeAlert(), c.alert) << c.phone << " / " << c.password;
    }
    EXPECT_TRUE(server().requestsTo("user/memberlogin").empty());
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
}

TEST_F(LoginTest, SuccessSendsTheDoubleHashedPasswordAndOpensTheTabBar)
{
    login("13800138000", "secret16chars!ab");
    auto requests = server().requestsTo("user/memberlogin");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].method, "GET");
    std::string query = "phone=13800138000&pwd=" + hashed("secret16chars!ab");
    EXPECT_EQ(requests[0].rawQuery.substr(0, query.size() + 1), query + "&");
    EXPECT_EQ(requests[0].params.at("pwd"), MD5(MD5("secret16chars!ab")));

    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "小薇主播");
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, *AppDelegate::shared()->userModel);
    EXPECT_EQ(std::string(root()->className()), "VDTabBarViewController");
    EXPECT_FALSE(driver.hud().shown);
}

TEST_F(LoginTest, ARecordThatCannotBeStoredIsReported)
{
    // Another instance of the app hangs in the middle of a save.
    HeldDefaultsLock other;
    login("13800138000", "secret16chars!ab");
    EXPECT_TRUE(driver.sees(VDUserModel::notSavedMessage)) << driver.printScreen();
    EXPECT_EQ(std::string(root()->className()), "VDTabBarViewController") << "signed in for this session all the same";
    ASSERT_TRUE(AppDelegate::shared()->userModel);
}

// What came to stand beside the settings before the sign-in.
struct OddNeighbour {
    const char* name;
    void (*arrange)(const std::filesystem::path& settings);
};

class LoginBesideOddNeighboursTest : public LoginTest, public ::testing::WithParamInterface<OddNeighbour> { };

INSTANTIATE_TEST_SUITE_P(Neighbours, LoginBesideOddNeighboursTest,
    ::testing::Values(
        OddNeighbour { "LockAFolder", [](const std::filesystem::path& settings) {
            std::filesystem::path lock = settings.string() + ".lock";
            std::filesystem::remove(lock);
            std::filesystem::create_directories(lock / "inside");
        } },
        OddNeighbour { "SpareAFolder", [](const std::filesystem::path& settings) {
            std::filesystem::path spare = settings.string() + ".spare";
            std::filesystem::remove(spare);
            std::filesystem::create_directories(spare / "inside");
        } },
        OddNeighbour { "DamagedWithEveryKeptNameTaken", [](const std::filesystem::path& settings) {
            vt::writeFile(settings, "{\"isLogin\": ");
            for (int n = 0; n < 10; ++n)
                vt::writeFile(settings.string() + ".corrupt" + (n ? "." + std::to_string(n) : ""), "kept");
        } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(LoginBesideOddNeighboursTest, TheSignInIsStored)
{
    GetParam().arrange(fnd::UserDefaults::filePath());
    login("13800138000", "secret16chars!ab");
    EXPECT_FALSE(driver.sees(VDUserModel::notSavedMessage)) << driver.printScreen();
    EXPECT_EQ(std::string(root()->className()), "VDTabBarViewController");
    fnd::UserDefaults::standard().reload();
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored) << "the next start is signed in";
    EXPECT_EQ(stored->uid, "10086");
}

TEST_F(LoginTest, TheSpinnerBlocksTheScreenWhileTheLoginRuns)
{
    server().setReply("user/memberlogin", { 200, "application/json",
        R"({"errorcode":"00000:ok","result":{"uid":"7","phone":"13800138000"}})", 0.3 });
    // The home tab refreshes the record of the user who just logged in.
    server().setReply("user/getUserInfo", { 200, "application/json",
        R"({"errorcode":"00000:ok","result":{"uid":"7","phone":"13800138000"}})", 0 });
    retype("phoneNumTF", "13800138000");
    retype("passwordTF", "abcdef");
    driver.tap("#loginButton");
    EXPECT_FALSE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner blocks the screen";
    EXPECT_FALSE(driver.canTap(*button("loginButton")));
    EXPECT_THROW(driver.tap("#loginButton"), vt::DriverError);
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/memberlogin").size(), 1u);
    EXPECT_EQ(std::string(root()->className()), "VDTabBarViewController");
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "7");
}

TEST_F(LoginTest, WhileTheSignInIsOutNothingLeavesTheScreenAndTheAcceptanceSignsIn)
{
    server().setReplyJson("user/getUserInfo",
                          { { "errorcode", "00000:ok" }, { "result", { { "uid", "10086" }, { "nickname", "小薇主播" } } } });
    driver.hold("user/memberlogin");
    retype("phoneNumTF", "13800138000");
    retype("passwordTF", "abcdef");
    driver.tap("#loginButton");
    driver.settle();
    EXPECT_TRUE(driver.hud().shown);
    EXPECT_THROW(driver.back(), vt::DriverError) << "the back control is covered";
    EXPECT_THROW(driver.swipeBack(), vt::DriverError) << "the swipe back is refused";
    EXPECT_THROW(driver.tap("#loginButton"), vt::DriverError);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
    EXPECT_EQ(server().requestsTo("user/memberlogin").size(), 1u);

    driver.release("user/memberlogin");
    driver.settle();
    driver.advance(0.5);
    EXPECT_STREQ(root()->className(), "VDTabBarViewController");
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->uid, "10086");
    EXPECT_FALSE(ServerAction::isRunning());
    EXPECT_FALSE(driver.hud().shown) << "the cover lifts with the reply";
}

TEST_F(LoginTest, AnAcceptedSignInWhoseScreenWentIsNotDropped)
{
    server().setReplyJson("user/getUserInfo",
                          { { "errorcode", "00000:ok" }, { "result", { { "uid", "10086" }, { "nickname", "小薇主播" } } } });
    driver.hold("user/memberlogin");
    retype("phoneNumTF", "13800138000");
    retype("passwordTF", "abcdef");
    driver.tap("#loginButton");
    driver.settle();
    // Something else than the host took the screen away meanwhile.
    std::dynamic_pointer_cast<ui::NavigationController>(root())->popToRootViewController(false);
    driver.settle();
    driver.release("user/memberlogin");
    driver.settle();
    driver.advance(0.5);
    EXPECT_STREQ(root()->className(), "VDTabBarViewController");
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_EQ(AppDelegate::shared()->userModel->uid, "10086");
    EXPECT_FALSE(ServerAction::isRunning());
}

TEST_F(LoginTest, EveryReplyCodeHasItsMessageAndLeavesTheScreenAsItWas)
{
    struct Case {
        std::string errorcode, alert, hud;
    };
    const Case cases[] = {
        { "10006", "提示！ / 密码有误", "" },
        { "10007", "提示 / 您的账号已被限制登录，如有疑问请与官方工作人员联系！", "" },
        { "10011", "提示 / 用户不存在", "" },
        { "10010", "", "info: 任务超时，请重试" },
        { "99999", "提示 / 请求结果：\n99999\n请重新尝试登录", "" },
        { "00000:failed", "提示 / 请求结果：\n00000:failed\n请重新尝试登录", "" },
    };
    for (const auto& c : cases) {
        server().setReplyJson("user/memberlogin", { { "errorcode", c.errorcode }, { "result", "" } });
        retype("phoneNumTF", "13800138000");
        retype("passwordTF", "abcdef");
        driver.tap("#loginButton");
        driver.settle();
        EXPECT_EQ(hudMessage(), c.hud) << c.errorcode;
        EXPECT_EQ(takeAlert(), c.alert) << c.errorcode;
        driver.advance(2);
        EXPECT_EQ(driver.topClass(), "VDLoginViewController") << c.errorcode;
        EXPECT_EQ(field("phoneNumTF")->text(), "13800138000");
        EXPECT_EQ(field("passwordTF")->text(), "abcdef");
        EXPECT_FALSE(AppDelegate::shared()->userModel) << c.errorcode;
    }
    EXPECT_EQ(server().requestsTo("user/memberlogin").size(), std::size(cases));
}

TEST_F(LoginTest, AnOkThatNamesNoUserIsARefusedLoginAndStoresNothing)
{
    for (const char* result : resultsWithoutUser) {
        SCOPED_TRACE(result);
        server().setReply("user/memberlogin", { 200, "application/json", okReplyWith(result) });
        login("13800138000", "abcdef");
        driver.advance(2);
        EXPECT_EQ(takeAlert(), "提示 / 请求结果：\n00000:ok\n请重新尝试登录");
        ASSERT_EQ(driver.topClass(), "VDLoginViewController");
        EXPECT_EQ(field("phoneNumTF")->text(), "13800138000");
        EXPECT_FALSE(AppDelegate::shared()->userModel);
        EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::userModel));
        EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::isLogin));
    }
    EXPECT_EQ(server().requestsTo("user/memberlogin").size(), std::size(resultsWithoutUser));
    EXPECT_TRUE(server().requestsTo("platform/getPlatform").empty()) << "no request goes out for nobody";
}

TEST_F(LoginTest, ARecordTooLongToKeepIsARefusedLoginAndEverySettingStays)
{
    const std::string nickname(VDUserModel::maxTextBytes + 1, 'x');
    server().setReplyJson("user/memberlogin",
                          { { "errorcode", "00000:ok" }, { "result", { { "uid", "10086" }, { "nickname", nickname } } } });
    login("13800138000", "abcdef");
    driver.advance(2);
    EXPECT_EQ(takeAlert(), "提示 / 请求结果：\n00000:ok\n请重新尝试登录");
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
    EXPECT_FALSE(AppDelegate::shared()->userModel);

    fnd::UserDefaults::resetForTesting();   // what the next start reads
    EXPECT_FALSE(fnd::UserDefaults::standard().objectForKey(VDDefaultsKey::userModel));
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isNewDownlod), version);
}

TEST_F(LoginTest, AFailedRequestSaysTheNetworkIsUnsteady)
{
    server().setReply("user/memberlogin", { 502, "text/plain", "bad gateway" });
    login("13800138000", "abcdef");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "网络不稳定，请重试" });
    EXPECT_FALSE(driver.hud().shown);
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
}

TEST_F(LoginTest, OfflineSendsNothing)
{
    http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
    driver.settle();
    ASSERT_EQ(AppDelegate::shared()->netState, "0");
    login("13800138000", "abcdef");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无可用网络" });
    EXPECT_FALSE(driver.hud().shown);
    EXPECT_TRUE(server().requestsTo("user/memberlogin").empty());
}

TEST_F(LoginTest, LinksOpenRegistrationAndThePasswordReset)
{
    tapAndSettle("#quicklyRegisterButton");
    EXPECT_EQ(driver.topClass(), "VDRegisterViewController");
    ASSERT_TRUE(driver.swipeBack());
    tapAndSettle("#forgetPswButton");
    EXPECT_EQ(driver.topClass(), "ForgetPswViewController");
}

TEST(LoginCheck, FirstMatchingRowActs)
{
    using Outcome = VDLoginViewController::Check::Outcome;
    struct Case {
        std::string phone, password;
        Outcome outcome;
        std::string message;
    };
    const Case cases[] = {
        { "13800138000", "abcdef", Outcome::Send, "" },
        { "13800138000", "abcdefghijklmnop", Outcome::Send, "" },
        { "", "", Outcome::Alert, "请输入手机号码" },
        { "1", "", Outcome::Alert, "请输入正确的手机号码" },
        { "13800138000", "", Outcome::Alert, "请输入密码" },
        { "13800138000", "a", Outcome::Alert, "密码长度至少为六位" },
        // Only text that got in without the filter can be too long: nothing happens.
        { "138001380001", "abcdef", Outcome::Nothing, "" },
        { "13800138000", "abcdefghijklmnopq", Outcome::Nothing, "" },
    };
    for (const auto& c : cases) {
        auto check = VDLoginViewController::checkLogin(c.phone, c.password);
        EXPECT_EQ(check.outcome, c.outcome) << c.phone << " / " << c.password;
        EXPECT_EQ(check.message, c.message) << c.phone << " / " << c.password;
    }
}
