/*
 * Tests for the wallet's withdrawal-password flows: binding a first bank card, binding a first
 * Alipay account, and changing the password. The first test drives
 * ReSetTakeMoneyPswAgainViewController::requestFor directly from a table of flags and screen
 * stacks. The others run through the WalletTest fixture: open puts screens on a stack, the driver
 * types and taps, and the fixture's server records requests or answers with chosen codes. Each
 * flow has the same order: an identity step, six digits that push the confirmation, six more
 * digits, then certainButton sends exactly one request and time is advanced until the stack
 * unwinds.
 */
#include "WalletFixture.h"

#include "net/RequestLog.h"
#include "wallet/ReSetTakeMoneyPswAgainViewController.h"
#include "wallet/VDAddCardViewController.h"
#include "wallet/VDAliPayViewController.h"
#include "wallet/VDBankCardsViewController.h"
#include "wallet/VDCodeViewController.h"
#include "wallet/VDForgetTakeMoneyPswViewController.h"
#include "wallet/VDInputTakeMoneyPswViewController.h"
#include "wallet/VDResetTakeMoneyPswViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Label.h"

namespace {

using Request = ReSetTakeMoneyPswAgainViewController::Request;

// Each row is (alipay flag, foeget flag, stack of class names, expected request). The rows show
// that the alipay flag gives AddAliPay on either stack. Without it, the card stack gives
// AddBankCard and the settings stack gives SetPassword whatever foeget is. The one-screen stack
// gives SetPassword only when foeget is true, and None otherwise. An empty stack gives None.
TEST(CashPasswordRule, TheStackPicksTheRequestInItsOrder)
{
    // The screens passed on the way to changing the password from the settings.
    const std::vector<std::string> settings { "VDMyselfViewController", "VDSettingViewController", "VDChooseSettingPswViewController",
                                              "VDForgetTakeMoneyPswViewController", "VDResetTakeMoneyPswViewController",
                                              "ReSetTakeMoneyPswAgainViewController" };
    // The screens passed on the way to adding a card from the withdrawal form: it includes
    // VDAddCardViewController, which the settings stack lacks.
    const std::vector<std::string> card { "VDMyselfViewController", "VDBalanceViewController", "VDTakeMoneyViewController",
                                          "VDBankCardsViewController", "VDAddCardViewController", "VDCodeViewController",
                                          "VDResetTakeMoneyPswViewController", "ReSetTakeMoneyPswAgainViewController" };
    // Neither flow's screens appear here, so foeget alone decides the request.
    const std::vector<std::string> shortStack { "VDMyselfViewController" };
    struct Case {
        bool alipay, foeget;
        std::vector<std::string> stack;
        Request expected;
    };
    const Case cases[] = {
        { true, false, settings, Request::AddAliPay },
        { true, true, card, Request::AddAliPay },
        { false, false, settings, Request::SetPassword },
        { false, true, settings, Request::SetPassword },
        { false, false, card, Request::AddBankCard },
        { false, true, card, Request::AddBankCard },
        { false, true, shortStack, Request::SetPassword },
        { false, false, shortStack, Request::None },
        { false, false, {}, Request::None },
    };
    // The rows have no names, so a failure prints the two flags and the stack's size to tell which
    // row broke.
    for (const auto& c : cases)
        EXPECT_EQ(ReSetTakeMoneyPswAgainViewController::requestFor(c.alipay, c.foeget, c.stack), c.expected)
            << c.alipay << c.foeget << c.stack.size();
}

class CashPasswordTest : public WalletTest {
protected:
    // The identity step with its two fields.
    void fillIdentity(const std::string& id, const std::string& name)
    {
        // An empty name leaves nameTF untouched, so a test can check the done button with only the
        // number typed.
        typeInto(field("codeTF"), id);
        if (!name.empty())
            typeInto(field("nameTF"), name);
    }
    // New password, then the confirmation.
    void setPassword(const std::string& first, const std::string& second)
    {
        // Each entry is preceded by a check of the top screen, so a flow that landed elsewhere
        // stops here rather than typing into the wrong screen.
        ASSERT_EQ(driver.topClass(), "VDResetTakeMoneyPswViewController");
        typePassword(first);
        ASSERT_EQ(driver.topClass(), "ReSetTakeMoneyPswAgainViewController");
        typePassword(second);
        driver.tap("#certainButton");
        driver.settle();
    }
    std::shared_ptr<VDTakeMoneyViewController> form()
    {
        // A withdrawal form with a balance set, as the flows that return to it expect.
        auto form = std::make_shared<VDTakeMoneyViewController>();
        form->wallet = "1200.00";
        return form;
    }
    // An 18-character identity number ending in X. It is used as the accepted number in every flow
    // and as a secret the log must not contain.
    static constexpr const char* id = "11010519491231002X";
};

// "1a2" keeps its digits, giving "12" and two filled boxes. A pasted "3 x4" appends only 3 and 4,
// giving "1234". The digits never appear as visible text. setNilStr("1") leaves the entry as it
// is, while "0" empties it.
TEST_F(CashPasswordTest, TheSixBoxesTakeSixDigitsAndNeverShowThem)
{
    open({ std::make_shared<VDResetTakeMoneyPswViewController>() });
    EXPECT_EQ(driver.top()->title(), "充值提现密码");
    EXPECT_TRUE(passwordField()->isFirstResponder());
    EXPECT_EQ(boxes(), "○○○○○○");
    driver.type(passwordField(), "1a2");
    EXPECT_EQ(passwordField()->text(), "12");
    EXPECT_EQ(boxes(), "●●○○○○");
    // A paste keeps its digits only.
    passwordField()->userPasteText("3 x4");
    EXPECT_EQ(passwordField()->text(), "1234");
    EXPECT_FALSE(driver.sees("1234"));
    EXPECT_FALSE(driver.sees("12"));
    auto view = driver.findAs<VDInputPswView>("#pswView");
    view->setNilStr("1");
    EXPECT_EQ(view->pswTF->text(), "1234");
    view->setNilStr("0");
    EXPECT_EQ(view->pswTF->text(), "");
    EXPECT_EQ(boxes(), "○○○○○○");
}

// Five digits stay on the first screen, and the sixth pushes the confirmation. There, seven typed
// digits keep the first six.
TEST_F(CashPasswordTest, TheSixthDigitOpensTheConfirmationAndASeventhIsIgnored)
{
    open({ std::make_shared<VDResetTakeMoneyPswViewController>() });
    typePassword("12345");
    EXPECT_EQ(driver.topClass(), "VDResetTakeMoneyPswViewController");
    typePassword("6");
    EXPECT_EQ(driver.topClass(), "ReSetTakeMoneyPswAgainViewController");
    EXPECT_EQ(driver.top()->title(), "确认提现密码");
    EXPECT_TRUE(passwordField()->isFirstResponder());
    typePassword("1234567");
    EXPECT_EQ(passwordField()->text(), "123456");
    EXPECT_EQ(boxes(), "●●●●●●");
    // Going back starts the entry anew.
    driver.back();
    settle();
    EXPECT_EQ(driver.topClass(), "VDResetTakeMoneyPswViewController");
    EXPECT_EQ(passwordField()->text(), "");
    EXPECT_EQ(boxes(), "○○○○○○");
}

// The first password is preset to "123456". Five digits give the incompleteness alert. A sixth
// digit, 7, makes "123457", which mismatches. The boxes stay filled until the alert's button is
// tapped, and no modifyCashPwd request is sent.
TEST_F(CashPasswordTest, TheConfirmationChecksLengthAndMatch)
{
    auto again = std::make_shared<ReSetTakeMoneyPswAgainViewController>();
    again->passwordStr = "123456";
    again->isFoeget = true;
    open({ again });
    typePassword("12345");
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "提示 / 请输入完整的提现密码");
    typePassword("7");
    tapAndSettle("#certainButton");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title + " / " + alerts[0].message, "提示 / 密码不一致,请重试");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "确定" });
    EXPECT_EQ(boxes(), "●●●●●●");
    driver.tapAlertButton("确定");
    settle();
    EXPECT_EQ(boxes(), "○○○○○○");
    EXPECT_TRUE(server().requestsTo("bank/modifyCashPwd").empty());
}

// The identity screen is reached from an Alipay account (number and name preset). It ends by
// pushing the password screen with those values and sends nothing itself.
TEST_F(CashPasswordTest, IdentityStepFiltersTheNumberAndWaitsForAName)
{
    auto identity = std::make_shared<VDCodeViewController>();
    identity->alipayNum = "13800138000";
    identity->alipayName = "张小薇";
    open({ identity });
    EXPECT_EQ(driver.top()->title(), "身份信息");
    auto done = button("doneButton");
    const auto grey = ui::Color::lightGray();
    const auto pink = colorWithHexString("f14b83");

    // Spaces, dots and angle brackets are dropped, leaving the 18 digits. With no name the button
    // stays grey.
    fillIdentity("110 105.1949<1231>0021", "");
    EXPECT_EQ(field("codeTF")->text(), "110105194912310021");
    EXPECT_EQ(done->backgroundColor(), grey);
    // A full number with a one-character name is still not enough: the button stays grey and a tap
    // does not leave the screen.
    typeInto(field("nameTF"), "张");
    EXPECT_EQ(done->backgroundColor(), grey);
    tapAndSettle("#doneButton");
    EXPECT_EQ(driver.topClass(), "VDCodeViewController");

    // Nineteen characters keep the first eighteen and put the keyboard away.
    typeInto(field("codeTF"), "1101051949123100219");
    EXPECT_EQ(field("codeTF")->text(), "110105194912310021");
    EXPECT_FALSE(field("codeTF")->isFirstResponder());
    typeInto(field("nameTF"), "张小薇");
    EXPECT_EQ(done->backgroundColor(), pink);
    // Seventeen are not enough, whatever the name.
    typeInto(field("codeTF"), "11010519491231002");
    EXPECT_EQ(done->backgroundColor(), grey);
    tapAndSettle("#doneButton");
    EXPECT_EQ(driver.topClass(), "VDCodeViewController");

    typeInto(field("codeTF"), id);
    tapAndSettle("#doneButton");
    // Everything typed and preset is carried to the password screen. No bankName is set on this
    // Alipay path.
    auto reset = std::dynamic_pointer_cast<VDResetTakeMoneyPswViewController>(driver.top());
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->IDCardNum, id);
    EXPECT_EQ(reset->trueName, "张小薇");
    EXPECT_EQ(reset->alipayNum, "13800138000");
    EXPECT_EQ(reset->alipayName, "张小薇");
    EXPECT_FALSE(reset->bankName);
    EXPECT_TRUE(server().requests().empty()) << "the identity goes with the binding";
}

// The first bank card: card list, add-card form, identity, password twice, one request.
class FirstCardTest : public CashPasswordTest {
protected:
    // The user record starts with no bound card and no true name, set before WalletTest::SetUp
    // runs.
    FirstCardTest() { bankbind = "0"; truename = ""; }
    void SetUp() override
    {
        CashPasswordTest::SetUp();
        // The withdrawal form over the balance screen, with the card list on top. The list's add
        // row leads to the add-card form.
        open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form(), std::make_shared<VDBankCardsViewController>() });
        tapAndSettle("＋ 添加银行卡");
        ASSERT_EQ(driver.topClass(), "VDAddCardViewController");
        typeInto(rowField("nameCell"), "张小薇");
        typeInto(rowField("cardNumCell"), "6222021234567890123");
        // The branch name holds a space and an ampersand, which the raw-query check below relies
        // on.
        typeInto(rowField("openBankCell"), "北京分行 & 营业部");
        tapAndSettle("#nextStepButton");
        ASSERT_EQ(driver.topClass(), "VDCodeViewController");
        fillIdentity(id, "张小薇");
        tapAndSettle("#doneButton");
        // The identity and form steps' requests are dropped, so onlyRequest later sees the binding
        // alone.
        server().clearRequests();
    }
};

TEST_F(FirstCardTest, BindsCardIdentityAndPasswordInOneRequest)
{
    setPassword("246810", "246810");
    // One request carries the card, the identity, the hashed password and the true name together.
    // The password is sent only hashed, under the key getpasswrod.
    auto params = onlyRequest("bank/bindBankCard");
    EXPECT_EQ(params, (std::map<std::string, std::string> { { "uId", "10086" },
                                                            { "bankName", "中国工商银行" },
                                                            { "cardName", "张小薇" },
                                                            { "cardNum", "6222021234567890123" },
                                                            { "IDCardNum", id },
                                                            { "getpasswrod", hashed("246810") },
                                                            { "trueName", "张小薇" },
                                                            { "openAddress", "北京分行 & 营业部" } }));
    auto raw = server().requestsTo("bank/bindBankCard")[0].rawQuery;
    // The branch name goes out percent-encoded as UTF-8, with the space as %20 and the ampersand
    // as %26. Otherwise the ampersand would cut the field short.
    EXPECT_NE(raw.find("openAddress=%E5%8C%97%E4%BA%AC%E5%88%86%E8%A1%8C%20%26%20"), std::string::npos) << raw;
    EXPECT_EQ(hudMessage(), "success: 添加成功");
    // Half a second after the success message the record is unchanged. By 0.7 seconds it shows the
    // card bound and the true name, and the stored copy agrees.
    driver.advance(0.5);
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "0");
    driver.advance(0.2);
    settle();
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "1");
    EXPECT_EQ(AppDelegate::shared()->userModel->truename, "张小薇");
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bankbind, "1");
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
    // Back on the card list, exactly one getBankCard request is expected.
    EXPECT_EQ(server().requestsTo("bank/getBankCard").size(), 1u) << "the list reloads when it is back";
}

TEST_F(FirstCardTest, AUserRecordAskedBeforeTheBindingDoesNotUndoIt)
{
    // The home tab refreshes the user's record when it shows; that answer, from before the
    // binding, comes after it.
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root());
    ASSERT_TRUE(tabs);
    // The user-info answer is held. Switching to tab 0 and back to tab 3 asks for it, and exactly
    // one request must be waiting before the binding.
    driver.hold("user/getUserInfo");
    tabs->setSelectedIndex(0);
    settle();
    tabs->setSelectedIndex(3);
    settle();
    ASSERT_EQ(server().held().size(), 1u);
    setPassword("246810", "246810");
    driver.advance(0.7);
    settle();
    ASSERT_EQ(AppDelegate::shared()->userModel->bankbind, "1");

    // The old answer arrives only now. The checks below show it leaves bankbind and truename as
    // the binding set them, both in memory and in the stored record.
    driver.release("user/getUserInfo");
    settle();
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "1");
    EXPECT_EQ(AppDelegate::shared()->userModel->truename, "张小薇");
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bankbind, "1");
    EXPECT_EQ(stored->truename, "张小薇");
}

TEST_F(FirstCardTest, ASecondTapBeforeTheWayBackBindsNothingMore)
{
    setPassword("246810", "246810");
    ASSERT_EQ(server().requestsTo("bank/bindBankCard").size(), 1u);
    // 0.3 seconds after the binding, before the 0.7 at which the screen returns, the button is
    // grey. A tap on it throws, and no second request is sent.
    driver.advance(0.3);
    EXPECT_THROW(driver.tap("#certainButton"), vt::DriverError) << "a grey button takes no tap";
    driver.settle();
    EXPECT_EQ(server().requestsTo("bank/bindBankCard").size(), 1u);
    driver.advance(0.4);
    settle();
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
}

TEST_F(FirstCardTest, RefusalsKeepTheScreen)
{
    typePassword("246810");
    typePassword("246810");
    // Three refusals in turn: a failure code, an unlisted code and an unreadable answer. Each
    // gives the same failure message, keeps the confirmation screen and re-enables the button for
    // another try.
    for (const char* code : { "00000:failed", "10003", "broken" }) {
        if (std::string(code) == "broken")
            replyBroken("bank/bindBankCard");
        else
            replyCode("bank/bindBankCard", code);
        tapAndSettle("#certainButton");
        EXPECT_EQ(hudMessage(), "failure: 绑定失败") << code;
        driver.advance(1);
        EXPECT_EQ(driver.topClass(), "ReSetTakeMoneyPswAgainViewController") << code;
        EXPECT_TRUE(button("certainButton")->isEnabled()) << code;
        driver.advance(5);
    }
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "0");
    // Offline, the tap shows the network alert instead of sending, so the count stays at the three
    // refusals.
    goOffline();
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请检查后重试");
    EXPECT_EQ(server().requestsTo("bank/bindBankCard").size(), 3u);
}

TEST_F(FirstCardTest, NeitherTheIdNumberNorThePasswordReachTheLog)
{
    // Debug logging is switched on and stderr captured around the binding. It is switched off
    // before any check, so a failing check cannot leave it on for later tests.
    fnd::Settings::shared().debug = true;
    testing::internal::CaptureStderr();
    setPassword("246810", "246810");
    std::string log = testing::internal::GetCapturedStderr();
    fnd::Settings::shared().debug = false;
    EXPECT_NE(log.find("bank/bindBankCard"), std::string::npos) << log;
    // The log names the endpoint but holds neither the identity number, the password, its hash nor
    // the card number.
    for (const std::string& secret : { std::string(id), std::string("246810"), hashed("246810"), std::string("6222021234567890123") })
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
}

// The first Alipay account, from the withdrawal form and from the personal centre.
class FirstAlipayTest : public CashPasswordTest {
protected:
    FirstAlipayTest() { bankbind = "0"; truename = ""; }
    void throughIdentity()
    {
        ASSERT_EQ(driver.topClass(), "VDAliPayViewController");
        // The Alipay screen is settled before its button is tapped.
        settle();
        tapAndSettle("#certainButton");
        ASSERT_EQ(driver.topClass(), "VDCodeViewController");
        fillIdentity(id, "张小薇");
        tapAndSettle("#doneButton");
        server().clearRequests();
    }
};

TEST_F(FirstAlipayTest, WhileWithdrawingTheFormGetsAlipay)
{
    auto takeMoney = form();
    open({ std::make_shared<StandInScreen>("VDBalanceViewController"), takeMoney });
    // The card row offers an action sheet, and the Alipay choice leads to the Alipay screen.
    tapAndSettle("#cardCell");
    driver.tapActionSheetButton("支付宝（推荐）");
    settle();
    throughIdentity();
    setPassword("135790", "135790");
    EXPECT_EQ(onlyRequest("bank/bindAliPay"), (std::map<std::string, std::string> { { "uId", "10086" },
                                                                                    { "alipayName", "张小薇" },
                                                                                    { "alipayNum", "13800138000" },
                                                                                    { "IDCardNum", id },
                                                                                    { "getpasswrod", hashed("135790") },
                                                                                    { "trueName", "张小薇" } }));
    EXPECT_EQ(hudMessage(), "success: 添加成功");
    // After 0.7 seconds the form is on top again with Alipay chosen as the account, card id "0",
    // and the Alipay number shown.
    driver.advance(0.7);
    settle();
    EXPECT_EQ(driver.top(), takeMoney);
    EXPECT_EQ(takeMoney->bankName(), "支付宝");
    EXPECT_EQ(takeMoney->cardId(), "0");
    EXPECT_TRUE(driver.sees("13800138000"));
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "1");
}

TEST_F(FirstAlipayTest, FromThePersonalCentreBackToIt)
{
    open({ std::make_shared<VDAliPayViewController>() });
    throughIdentity();
    setPassword("135790", "135790");
    EXPECT_EQ(onlyRequest("bank/bindAliPay").at("getpasswrod"), hashed("135790"));
    driver.advance(0.7);
    settle();
    // open puts VDMyselfViewController beneath the given screens, so after the binding everything
    // above it has been popped.
    EXPECT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
}

// A change of the password: the identity check, then the new password alone.
class ChangePasswordTest : public CashPasswordTest {
protected:
    void checkIdentity(const std::string& number)
    {
        ASSERT_EQ(driver.topClass(), "VDForgetTakeMoneyPswViewController");
        typeInto(rowField("IDCell"), number);
        tapAndSettle("#nextStepButton");
    }
};

// The identity check shows the name masked to its last character and an 18-digit hint. Typing
// "1101051949.12310021" keeps 18 digits, which turns the button pink and hides the hint. Four
// digits send no request.
TEST_F(ChangePasswordTest, FromTheSettingsBackToThem)
{
    open({ std::make_shared<StandInScreen>("VDSettingViewController"), std::make_shared<StandInScreen>("VDChooseSettingPswViewController"),
           std::make_shared<VDForgetTakeMoneyPswViewController>() });
    EXPECT_EQ(driver.top()->title(), "身份验证");
    EXPECT_TRUE(driver.sees("*薇"));
    EXPECT_TRUE(driver.sees("18位"));
    const auto pink = colorWithHexString("f14b83");
    typeInto(rowField("IDCell"), "1101051949.12310021");
    EXPECT_EQ(rowField("IDCell")->text(), "110105194912310021");
    EXPECT_EQ(button("nextStepButton")->backgroundColor(), pink);
    EXPECT_FALSE(driver.sees("18位"));
    typeInto(rowField("IDCell"), "1101");
    tapAndSettle("#nextStepButton");
    EXPECT_TRUE(server().requestsTo("bank/forgetCashPwd").empty());

    checkIdentity(id);
    EXPECT_EQ(onlyRequest("bank/forgetCashPwd"),
              (std::map<std::string, std::string> { { "uId", "10086" }, { "name", "张小薇" }, { "cardNum", id } }));
    // After the identity check only the new password is sent, hashed under cashPwd. The password
    // chooser is popped along with the flow, leaving the settings screen on top.
    setPassword("112233", "112233");
    EXPECT_EQ(onlyRequest("bank/modifyCashPwd"),
              (std::map<std::string, std::string> { { "uId", "10086" }, { "cashPwd", hashed("112233") } }));
    EXPECT_EQ(hudMessage(), "success: 设置成功");
    settle();
    EXPECT_EQ(stack(), (std::vector<std::string> { "VDMyselfViewController", "VDSettingViewController" }));
}

// The identity check's answers: a failure code gives the wrong-number alert, and code 10011 shows
// nothing and stays on the screen. An unreadable answer gives a request-error message, and offline
// gives the network alert without a fourth request.
TEST_F(ChangePasswordTest, IdentityCheckAnswers)
{
    open({ std::make_shared<StandInScreen>("VDSettingViewController"), std::make_shared<VDForgetTakeMoneyPswViewController>() });
    replyCode("bank/forgetCashPwd", "00000:failed");
    checkIdentity(id);
    EXPECT_EQ(takeAlert(), "提示！ / 您输入的证件号不正确");
    replyCode("bank/forgetCashPwd", "10011");
    tapAndSettle("#nextStepButton");
    EXPECT_EQ(takeAlert(), "");
    EXPECT_EQ(hudMessage(), "");
    EXPECT_EQ(driver.topClass(), "VDForgetTakeMoneyPswViewController");
    replyBroken("bank/forgetCashPwd");
    tapAndSettle("#nextStepButton");
    EXPECT_EQ(hudMessage(), "failure: 请求错误");
    goOffline();
    driver.advance(5);
    tapAndSettle("#nextStepButton");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请稍后再试");
    EXPECT_EQ(server().requestsTo("bank/forgetCashPwd").size(), 3u);
}

TEST_F(ChangePasswordTest, ADoubleTapChecksTheIdentityOnce)
{
    open({ std::make_shared<StandInScreen>("VDSettingViewController"), std::make_shared<VDForgetTakeMoneyPswViewController>() });
    typeInto(rowField("IDCell"), id);
    // Two taps before settling send one request and push one password screen.
    driver.tap("#nextStepButton");
    driver.tap("#nextStepButton");
    settle();
    EXPECT_EQ(server().requestsTo("bank/forgetCashPwd").size(), 1u);
    EXPECT_EQ(stack(), (std::vector<std::string> { "VDMyselfViewController", "VDSettingViewController",
                                                   "VDForgetTakeMoneyPswViewController", "VDResetTakeMoneyPswViewController" }));
}

TEST_F(ChangePasswordTest, ForgottenWhileWithdrawingBackToTheForm)
{
    auto takeMoney = form();
    auto password = std::make_shared<VDInputTakeMoneyPswViewController>();
    open({ std::make_shared<StandInScreen>("VDBalanceViewController"), takeMoney, password });
    // The link on the password-entry screen starts the change. Afterwards the stack unwinds to the
    // withdrawal form, not to the password entry.
    tapAndSettle("忘记密码？");
    checkIdentity(id);
    setPassword("654321", "654321");
    EXPECT_EQ(onlyRequest("bank/modifyCashPwd").at("cashPwd"), hashed("654321"));
    settle();
    EXPECT_EQ(driver.top(), takeMoney);
}

// A refusal code and an unreadable answer both leave the confirmation screen with a failure
// message. Offline, the network alert is shown instead.
TEST_F(ChangePasswordTest, ARefusedChangeStays)
{
    open({ std::make_shared<StandInScreen>("VDSettingViewController"), std::make_shared<VDForgetTakeMoneyPswViewController>() });
    checkIdentity(id);
    typePassword("112233");
    typePassword("112233");
    replyCode("bank/modifyCashPwd", "10003");
    tapAndSettle("#certainButton");
    EXPECT_EQ(hudMessage(), "failure: 设置失败");
    driver.advance(5);
    replyBroken("bank/modifyCashPwd");
    tapAndSettle("#certainButton");
    EXPECT_EQ(hudMessage(), "failure: 设置失败");
    EXPECT_EQ(driver.topClass(), "ReSetTakeMoneyPswAgainViewController");
    goOffline();
    driver.advance(5);
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请稍后再试");
}

TEST_F(ChangePasswordTest, AStackOfNoKnownFlowIsReported)
{
    // With only this screen above VDMyselfViewController and no foeget flag, the stack matches no
    // flow. Confirming shows an alert and sends nothing, as the empty-request table row predicts.
    open({ std::make_shared<VDResetTakeMoneyPswViewController>() });
    typePassword("112233");
    typePassword("112233");
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "提示 / 无法确定要设置的提现密码用途，请返回后重试");
    EXPECT_TRUE(server().requests().empty());
}

}
