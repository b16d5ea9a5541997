/*
 * Tests for the withdrawal form and its password step: the amount filter applied per key and on
 * paste, the checks run by the confirm button, the choice between Alipay and a bound card, and the
 * "bank/takenCash" request sent from the password screen. TakeMoneyTest opens the form on top of a
 * screen named VDBalanceViewController with a given wallet text, and can set Alipay directly
 * through the setters. TakeMoneyPasswordTest goes on through a valid card and amount to the
 * password screen before each of its tests. Card id "0" is the Alipay value and is also what
 * cardId returns when nothing is chosen.
 */
#include "WalletFixture.h"

#include "wallet/VDBankCardsViewController.h"
#include "wallet/VDChooseBankCardTableViewCell.h"
#include "wallet/VDInputTakeMoneyPswViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

#include "platform/ui/Label.h"

namespace {

class TakeMoneyTest : public WalletTest {
protected:
    // The wallet is set before the screen opens, because the balance label and the amount field's
    // state come from it; "1200.5" shows as "1200.50元".
    void openForm(const std::string& wallet)
    {
        form = std::make_shared<VDTakeMoneyViewController>();
        form->wallet = wallet;
        open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form });
    }
    std::shared_ptr<ui::TextField> amount() { return field("moneyTF"); }
    void typeAmount(const std::string& keys)
    {
        auto f = amount();
        ASSERT_TRUE(f);
        // Deletes one key at a time instead of setting the text, so the filter sees each edit as a
        // user would make it.
        while (!f->text().empty())
            f->userDeleteBackward();
        driver.type(f, keys);
    }
    // Sets the destination without the action sheet. No card id is set, so cardId stays at the
    // Alipay value "0".
    void chooseAlipayDirectly()
    {
        form->setBankName("支付宝");
        form->setCardNum("13800138000");
    }
    std::string confirmAlert()
    {
        // Returns the alert as "title / message", the form every expectation below uses.
        tapAndSettle("#certainButton");
        return takeAlert();
    }
    std::shared_ptr<VDChooseBankCardTableViewCell> cardCell() { return driver.findAs<VDChooseBankCardTableViewCell>("#cardCell"); }

    std::shared_ptr<VDTakeMoneyViewController> form;
};

TEST_F(TakeMoneyTest, TheFormShowsBalanceArrivalAndAPrompt)
{
    openForm("1200.5");
    EXPECT_EQ(driver.top()->title(), "提现");
    for (const char* text : { "可用余额", "1200.50元", "到账时间", "24小时内到账(节假日顺延)", "提现金额", "元",
                              "每笔限额10000元，50元起提，每日限提一次", "确定", "请选择提现到支付宝或银行卡" })
        EXPECT_TRUE(driver.sees(text)) << text;
    EXPECT_EQ(amount()->placeholder(), "请输入提取金额");
    // Before any choice, cardId reads "0" and confirming first asks for a destination.
    EXPECT_EQ(form->cardId(), "0");
    EXPECT_EQ(confirmAlert(), "提示 / 请选择提现方式");
}

TEST_F(TakeMoneyTest, TheAmountIsFilteredKeyByKey)
{
    struct Case {
        const char* wallet;
        const char* keys;
        const char* kept;
    };
    // A key is dropped when the text it would make breaks a rule. "121" over a balance of 120
    // keeps "12". A leading zero, a dot and a space are refused. "10001" over the 10000 limit
    // keeps "1000". With 49.99, "50" is over the balance, so only "5" stays.
    const Case cases[] = {
        { "120.00", "121", "12" }, { "120.00", "0", "" }, { "120.00", "5.", "5" }, { "120.00", "5 ", "5" },
        { "20000.00", "10001", "1000" }, { "20000.00", "10000", "10000" }, { "49.99", "50", "5" },
    };
    for (const auto& c : cases) {
        openForm(c.wallet);
        typeAmount(c.keys);
        EXPECT_EQ(amount()->text(), c.kept) << c.wallet << " / " << c.keys;
    }
}

TEST_F(TakeMoneyTest, ABalanceBelowOneYuanCanNotBeTyped)
{
    // With this balance the field is disabled, shows the message as its text and has an empty
    // placeholder. Confirm then repeats the message.
    openForm("0.80");
    EXPECT_FALSE(amount()->isEnabled());
    EXPECT_EQ(amount()->text(), "余额不足，无法提现");
    EXPECT_EQ(amount()->placeholder(), "");
    chooseAlipayDirectly();
    EXPECT_EQ(confirmAlert(), "提示 / 余额不足，无法提现");
}

TEST_F(TakeMoneyTest, ConfirmRefusesEveryAmountOutsideTheRules)
{
    struct Case {
        const char* wallet;
        const char* amount;
        bool paste;
        const char* alert;
    };
    // The checks run in this order: a balance below 50, then the 50 minimum (also hit by an empty
    // field), then more than two decimals, then the 10000 limit. Pasting gets past the per-key
    // filter, so the later checks can be reached.
    const Case cases[] = {
        { "49.99", "49", false, "提示 / 余额不足，无法提现" },
        { "120.00", "49", false, "提示 / 提现金额至少为50元" },
        { "120.00", "", false, "提示 / 提现金额至少为50元" },
        { "120.00", "49.996", true, "提示 / 请输入正确的提现金额" },
        { "20000.00", "123456", true, "提示 / 每笔限额10000元" },
        { "20000.00", "10000.5", true, "提示 / 每笔限额10000元" },
    };
    for (const auto& c : cases) {
        openForm(c.wallet);
        chooseAlipayDirectly();
        if (c.paste) {
            amount()->becomeFirstResponder();
            amount()->userPasteText(c.amount);
        } else if (*c.amount) {
            typeAmount(c.amount);
        }
        EXPECT_EQ(confirmAlert(), c.alert) << c.wallet << " / " << c.amount << " kept as " << amount()->text();
        // Every refusal leaves the form on top.
        EXPECT_EQ(driver.topClass(), "VDTakeMoneyViewController");
    }
    // A pasted amount above the balance is cut by the filter, and what is left is checked again.
    openForm("60.00");
    chooseAlipayDirectly();
    amount()->becomeFirstResponder();
    // "605" is over the balance of 60 and is cut to "60", which passes every check.
    amount()->userPasteText("605");
    EXPECT_EQ(amount()->text(), "60");
    tapAndSettle("#certainButton");
    EXPECT_EQ(driver.topClass(), "VDInputTakeMoneyPswViewController");
}

TEST_F(TakeMoneyTest, FiftyFromFiftyGoesOnToThePassword)
{
    // An amount equal to both the minimum and the balance passes, so both bounds are inclusive.
    openForm("50.00");
    chooseAlipayDirectly();
    typeAmount("50");
    tapAndSettle("#certainButton");
    auto password = std::dynamic_pointer_cast<VDInputTakeMoneyPswViewController>(driver.top());
    ASSERT_TRUE(password);
    // The amount is handed over under the field name "moeny".
    EXPECT_EQ(password->moeny, "50");
    EXPECT_EQ(password->cardId, "0");
}

TEST_F(TakeMoneyTest, TheDestinationComesFromTheCardListOrAlipay)
{
    openForm("1200.00");
    // The card row opens an action sheet with three buttons; "取消" leaves the form as it was.
    tapAndSettle("#cardCell");
    auto sheets = driver.alerts();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_TRUE(sheets[0].actionSheet);
    EXPECT_EQ(sheets[0].title, "请选择提现到");
    EXPECT_EQ(sheets[0].buttons, (std::vector<std::string> { "支付宝（推荐）", "银行卡", "取消" }));
    driver.tapActionSheetButton("取消");
    settle();
    EXPECT_EQ(driver.topClass(), "VDTakeMoneyViewController");

    tapAndSettle("#cardCell");
    driver.tapActionSheetButton("银行卡");
    settle();
    ASSERT_EQ(driver.topClass(), "VDBankCardsViewController");
    auto cards = driver.findAll("VDBankCardTableViewCell");
    ASSERT_EQ(cards.size(), 2u);
    // The second card in the fixture's list has id "2". Choosing it pops back to the form, which
    // shows only the card's last digits and hides the prompt.
    driver.tap(cards[1]);
    settle();
    EXPECT_EQ(driver.top(), form);
    EXPECT_EQ(form->bankName(), "中国农业银行");
    EXPECT_EQ(form->cardId(), "2");
    EXPECT_EQ(cardCell()->bankNameLabel->text(), "中国农业银行");
    EXPECT_EQ(cardCell()->cardNumLabel->text(), "尾号890银行卡");
    EXPECT_TRUE(cardCell()->chooseCardNum->isHidden());

    // Alipay after a card sends "bId" 0 and shows the whole account.
    chooseAlipayDirectly();
    EXPECT_EQ(form->cardId(), "0");
    EXPECT_EQ(cardCell()->cardNumLabel->text(), "13800138000");
    // A bank the row does not know: no name, no logo, the prompt again.
    form->setBankName("火星银行");
    EXPECT_EQ(cardCell()->bankNameLabel->text(), "");
    EXPECT_FALSE(cardCell()->chooseCardNum->isHidden());
}

TEST_F(TakeMoneyTest, ACardWithoutAnIdCanNotBeChosen)
{
    // The server tells a card by its id, and "bId" 0 means Alipay: sent without an id, or with 0,
    // the withdrawal would go elsewhere.
    server().setReplyJson("bank/getBankCard", fnd::Value::parse(R"({"errorcode":"00000:ok","result":[
        {"bankName":"中国工商银行","cardNumber":"6222021234567890111"},
        {"Id":"","bankName":"中国建设银行","cardNumber":"6222021234567890222"},
        {"Id":0,"bankName":"中国银行","cardNumber":"6222021234567890333"},
        {"Id":"4","bankName":"中国农业银行","cardNumber":"6228481234567890444"}]})"));
    openForm("1200.00");
    tapAndSettle("#cardCell");
    driver.tapActionSheetButton("银行卡");
    settle();
    ASSERT_EQ(driver.topClass(), "VDBankCardsViewController");
    // A card with a missing, empty or zero id ignores the tap: the list stays on top and nothing
    // is chosen.
    for (const char* end : { "111", "222", "333" }) {
        driver.tap("**** **** **** **** " + std::string(end));
        settle();
        EXPECT_EQ(driver.topClass(), "VDBankCardsViewController") << end;
        EXPECT_FALSE(form->bankName()) << end;
        EXPECT_EQ(form->cardId(), "0") << end;
    }
    driver.tap("**** **** **** **** 444");
    settle();
    EXPECT_EQ(driver.top(), form);
    EXPECT_EQ(form->cardId(), "4");
}

TEST_F(TakeMoneyTest, UnbindingTheChosenCardClearsTheChoice)
{
    openForm("1200.00");
    // An empty end only opens the card list without choosing, so that a card can then be unbound
    // from it.
    auto chooseCard = [&](const std::string& end) {
        tapAndSettle("#cardCell");
        driver.tapActionSheetButton("银行卡");
        settle();
        ASSERT_EQ(driver.topClass(), "VDBankCardsViewController");
        if (!end.empty()) {
            driver.tap("**** **** **** **** " + end);
            settle();
        }
    };
    // A left swipe shows the delete button, and the alert's "解绑" confirms the unbinding.
    auto unbind = [&](const std::string& end) {
        driver.swipe(vt::Direction::Left, "**** **** **** **** " + end);
        settle();
        tapAndSettle("#deleteButton");
        driver.tapAlertButton("解绑");
        settle();
    };

    // Another card goes: the choice stays.
    chooseCard("123");
    ASSERT_EQ(form->cardId(), "1");
    chooseCard("");
    unbind("890");
    driver.back();
    settle();
    ASSERT_EQ(driver.top(), form);
    EXPECT_EQ(form->cardId(), "1");
    EXPECT_EQ(cardCell()->cardNumLabel->text(), "尾号123银行卡");

    // The chosen card goes: nothing is chosen any more.
    chooseCard("");
    unbind("123");
    driver.back();
    settle();
    ASSERT_EQ(driver.top(), form);
    EXPECT_FALSE(form->bankName());
    EXPECT_EQ(form->cardId(), "0");
    EXPECT_FALSE(driver.sees("尾号123银行卡"));
    EXPECT_FALSE(driver.sees("中国工商银行"));
    EXPECT_FALSE(cardCell()->chooseCardNum->isHidden());
    typeAmount("300");
    // With no destination left, confirm asks for one again even though the amount is valid.
    EXPECT_EQ(confirmAlert(), "提示 / 请选择提现方式");
}

class TakeMoneyPasswordTest : public TakeMoneyTest {
protected:
    // Goes through card id 7 and an amount of 300, so every test starts on the password screen
    // with no requests recorded.
    void SetUp() override
    {
        TakeMoneyTest::SetUp();
        openForm("1200.00");
        form->setBankName("中国工商银行");
        form->setCardId("7");
        form->setCardNum("6222021234567890123");
        typeAmount("300");
        tapAndSettle("#certainButton");
        ASSERT_EQ(driver.topClass(), "VDInputTakeMoneyPswViewController");
        server().clearRequests();
    }
};

TEST_F(TakeMoneyPasswordTest, SendsTheWithdrawalUnderTheDigest)
{
    EXPECT_TRUE(passwordField()->isFirstResponder());
    EXPECT_TRUE(driver.sees("请输入提现密码"));
    // Five digits are refused without a request; the sixth digit completes the password.
    typePassword("12345");
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "提示 / 请输入完整的提现密码");
    EXPECT_TRUE(server().requestsTo("bank/takenCash").empty());
    typePassword("6");
    tapAndSettle("#certainButton");
    // The password is sent as the fixture's hashed digest of the digits, never as plain text, and
    // the amount goes under "moeny".
    EXPECT_EQ(onlyRequest("bank/takenCash"), (std::map<std::string, std::string> { { "uId", "10086" },
                                                                                   { "bId", "7" },
                                                                                   { "moeny", "300" },
                                                                                   { "cashPwd", hashed("123456") } }));
    EXPECT_EQ(hudMessage(), "success: 提现成功");
    // A success leaves VDMyselfViewController as the only screen on the stack.
    EXPECT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
}

TEST_F(TakeMoneyPasswordTest, EveryServerAnswer)
{
    struct Case {
        const char* code;
        const char* message;
        const char* top;
    };
    // "10003" and a broken reply stay on the password screen with the button enabled again.
    // "00000:failed", a wrong password, goes back to the form.
    const Case cases[] = {
        { "10003", "failure: 未知错误", "VDInputTakeMoneyPswViewController" },
        { "broken", "failure: 提现失败", "VDInputTakeMoneyPswViewController" },
        { "00000:failed", "failure: 密码有误！", "VDTakeMoneyViewController" },
    };
    typePassword("123456");
    for (const auto& c : cases) {
        if (std::string(c.code) == "broken")
            replyBroken("bank/takenCash");
        else
            replyCode("bank/takenCash", c.code);
        tapAndSettle("#certainButton");
        EXPECT_EQ(hudMessage(), c.message) << c.code;
        EXPECT_EQ(driver.topClass(), c.top) << c.code;
        driver.advance(5);
        if (driver.topClass() == "VDInputTakeMoneyPswViewController") {
            EXPECT_TRUE(button("certainButton")->isEnabled());
        }
    }
    // Back on the form, destination and amount are kept.
    EXPECT_EQ(amount()->text(), "300");
    EXPECT_EQ(form->cardId(), "7");
    tapAndSettle("#certainButton");
    typePassword("123456");
    // "10012" shows an info HUD and returns to VDMyselfViewController, as a success does.
    replyCode("bank/takenCash", "10012");
    tapAndSettle("#certainButton");
    EXPECT_EQ(hudMessage(), "info: 每日限提一次");
    EXPECT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
}

TEST_F(TakeMoneyPasswordTest, OfflineNothingIsSent)
{
    typePassword("123456");
    goOffline();
    tapAndSettle("#certainButton");
    // The network check runs before anything is sent, and it keeps the password screen on top.
    EXPECT_EQ(takeAlert(), "提示！ / 暂无可用网络，请检查后重试！");
    EXPECT_TRUE(server().requestsTo("bank/takenCash").empty());
    EXPECT_EQ(driver.topClass(), "VDInputTakeMoneyPswViewController");
}

TEST_F(TakeMoneyTest, TheAmountGoesAsItsCentsReadIt)
{
    struct Case {
        const char* pasted;
        const char* sent;
    };
    // The amount is read as cents and written back, so leading zeros go and one decimal is padded
    // to two ("00120.5" becomes "120.50"). Whole amounts are sent without decimals.
    const Case cases[] = {
        { "0050", "50" },
        { "300", "300" },
        { "00120.5", "120.50" },
        { "99.99", "99.99" },
    };
    openForm("1200.00");
    chooseAlipayDirectly();
    for (const auto& c : cases) {
        typeAmount("");
        driver.paste("#moneyTF", c.pasted);
        tapAndSettle("#certainButton");
        ASSERT_EQ(driver.topClass(), "VDInputTakeMoneyPswViewController") << c.pasted;
        server().clearRequests();
        typePassword("123456");
        // "00000:failed" returns to the form after each round, so the next amount can be pasted
        // there.
        replyCode("bank/takenCash", "00000:failed");
        tapAndSettle("#certainButton");
        EXPECT_EQ(onlyRequest("bank/takenCash").at("moeny"), c.sent) << c.pasted;
        driver.advance(5);
        ASSERT_EQ(driver.topClass(), "VDTakeMoneyViewController") << c.pasted;
    }
}

TEST_F(TakeMoneyPasswordTest, NobodySignedInNothingIsSent)
{
    // With no uid, the request is not sent and the button stays usable.
    AppDelegate::shared()->userModel->uid.reset();
    typePassword("123456");
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "提示 / 请先登录后再提现");
    EXPECT_TRUE(server().requestsTo("bank/takenCash").empty());
    EXPECT_TRUE(button("certainButton")->isEnabled());
}

TEST_F(TakeMoneyPasswordTest, ADoubleTapWithdrawsOnce)
{
    typePassword("123456");
    // The reply comes 0.3 seconds late, so the second tap lands while the first request is still
    // open, and only one request may go out.
    server().setReply("bank/takenCash", { 200, "application/json", R"({"errorcode":"10003","result":{}})", 0.3 });
    auto point = *vt::Driver::touchPoint(*button("certainButton"));
    driver.window()->sendTap(point);
    driver.window()->sendTap(point);
    settle();
    EXPECT_EQ(server().requestsTo("bank/takenCash").size(), 1u);
}

}
