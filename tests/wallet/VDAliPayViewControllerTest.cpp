#include "WalletFixture.h"

#include "wallet/VDAliPayViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

namespace {

class AliPayTest : public WalletTest {
protected:
    // Returns the form so a test can check what the AliPay screen hands back to it; the form's
    // wallet is set before it is opened.
    std::shared_ptr<VDTakeMoneyViewController> openFromForm()
    {
        auto form = std::make_shared<VDTakeMoneyViewController>();
        form->wallet = "1200.00";
        open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form });
        tapAndSettle("#cardCell");
        // The action sheet button is matched by its exact title, so this text must equal the
        // sheet's option character for character.
        driver.tapActionSheetButton("支付宝（推荐）");
        settle();
        return form;
    }
    std::shared_ptr<ui::Button> certain() { return button("certainButton"); }
};

TEST_F(AliPayTest, TheAccountOnRecordFillsTheFields)
{
    open({ std::make_shared<VDAliPayViewController>() });
    EXPECT_EQ(driver.top()->title(), "支付宝账户");
    // With no reply set here, the fixture's default getAlipay answer supplies the account and name
    // checked below; the request carries only the user id.
    EXPECT_EQ(onlyRequest("bank/getAlipay"), (std::map<std::string, std::string> { { "uId", "10086" } }));
    EXPECT_EQ(rowField("accountCell")->text(), "13800138000");
    EXPECT_EQ(rowField("nameCell")->text(), "张小薇");
    EXPECT_EQ(certain()->backgroundColor(), colorWithHexString("f14b83"));
    EXPECT_TRUE(certain()->isEnabled());
    EXPECT_TRUE(driver.sees("提示：校验名为支付宝的核对姓名，校验名为支付宝实名认证的姓名"));
}

TEST_F(AliPayTest, NoAccountOnRecordLeavesTheFieldsEmpty)
{
    // null is how the server says "none": never the text "<null>" in a field.
    struct Case {
        fnd::Value result;
        std::string account, name;
    };
    // The first case has neither value and the second only the account; both must leave the
    // confirm button disabled.
    const std::vector<Case> cases {
        { { { "aliPayNum", nullptr }, { "aliPayName", nullptr } }, "", "" },
        { { { "aliPayNum", "13800138000" }, { "aliPayName", nullptr } }, "13800138000", "" },
    };
    for (const auto& c : cases) {
        server().setReplyJson("bank/getAlipay", { { "errorcode", "00000:ok" }, { "result", c.result } });
        open({ std::make_shared<VDAliPayViewController>() });
        EXPECT_EQ(rowField("accountCell")->text(), c.account) << c.result.dump();
        EXPECT_EQ(rowField("nameCell")->text(), c.name) << c.result.dump();
        EXPECT_FALSE(certain()->isEnabled()) << c.result.dump();
    }
}

TEST_F(AliPayTest, AOneCharacterAccountIsNotFilledAndBlanksGo)
{
    // A one-character account on record is treated as no account.
    server().setReplyJson("bank/getAlipay", { { "errorcode", "00000:ok" }, { "result", { { "aliPayNum", "1" }, { "aliPayName", "x" } } } });
    open({ std::make_shared<VDAliPayViewController>() });
    EXPECT_EQ(rowField("accountCell")->text(), "");
    EXPECT_EQ(certain()->backgroundColor(), colorWithHexString("cccccc"));
    // Spaces typed into the account are dropped as they are typed.
    driver.type(rowField("accountCell"), "zxw @ mail.com");
    EXPECT_EQ(rowField("accountCell")->text(), "zxw@mail.com");
    EXPECT_FALSE(certain()->isEnabled());
    EXPECT_THROW(driver.tap("#certainButton"), vt::DriverError) << "a grey button takes no tap";
    driver.settle();
    EXPECT_TRUE(server().requestsTo("bank/bindAliPay").empty());
    // A single character in the name enables the button once the account is filled.
    driver.type(rowField("nameCell"), "张");
    EXPECT_TRUE(certain()->isEnabled());
    EXPECT_EQ(certain()->backgroundColor(), colorWithHexString("f14b83"));
}

TEST_F(AliPayTest, FromTheFormTheAccountIsHandedOnOnceTheServerHasIt)
{
    auto form = openFromForm();
    ASSERT_EQ(driver.topClass(), "VDAliPayViewController");
    typeInto(rowField("nameCell"), "张 小薇&1");
    // The bind reply is delayed by half a second so the state before the answer can be checked.
    server().setReply("bank/bindAliPay", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})", 0.5 });
    driver.tap("#certainButton");
    // Nothing moves before the answer.
    EXPECT_EQ(driver.topClass(), "VDAliPayViewController");
    EXPECT_FALSE(form->bankName());
    settle();
    EXPECT_EQ(hudMessage(), "success: 绑定成功");
    EXPECT_EQ(driver.top(), form);
    EXPECT_EQ(form->bankName(), "支付宝");
    EXPECT_EQ(form->cardNum(), "13800138000");
    EXPECT_EQ(form->cardId(), "0");
    auto requests = server().requestsTo("bank/bindAliPay");
    ASSERT_EQ(requests.size(), 1u);
    // The account sent is the one on record, filled from the default reply; only the name was
    // typed.
    EXPECT_EQ(requests[0].params, (std::map<std::string, std::string> { { "uId", "10086" },
                                                                        { "alipayName", "张 小薇&1" },
                                                                        { "alipayNum", "13800138000" } }));
    // The raw query must encode the space as %20 and the ampersand as %26, so the name arrives as
    // one parameter.
    EXPECT_NE(requests[0].rawQuery.find("alipayName=%E5%BC%A0%20%E5%B0%8F%E8%96%87%261&"), std::string::npos)
        << requests[0].rawQuery;
}

TEST_F(AliPayTest, ARefusalStaysAndTheFormKeepsItsDestination)
{
    auto form = openFromForm();
    for (const char* code : { "10003", "broken" }) {
        if (std::string(code) == "broken")
            replyBroken("bank/bindAliPay");
        else
            replyCode("bank/bindAliPay", code);
        tapAndSettle("#certainButton");
        EXPECT_EQ(hudMessage(), "failure: 绑定失败") << code;
        EXPECT_EQ(driver.topClass(), "VDAliPayViewController");
        EXPECT_TRUE(certain()->isEnabled());
        // Five seconds let the previous failure message go before the next attempt.
        driver.advance(5);
    }
    EXPECT_FALSE(form->bankName());
}

TEST_F(AliPayTest, OfflineItSaysSoAndStays)
{
    goOffline();
    settle();
    auto form = openFromForm();
    // Offline, the screen does not ask for the account on record, so both fields are typed by
    // hand.
    EXPECT_TRUE(server().requestsTo("bank/getAlipay").empty());
    typeInto(rowField("accountCell"), "13900139000");
    typeInto(rowField("nameCell"), "张小薇");
    tapAndSettle("#certainButton");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请检查后重试");
    EXPECT_EQ(driver.topClass(), "VDAliPayViewController");
    EXPECT_FALSE(form->bankName());
    EXPECT_TRUE(server().requestsTo("bank/bindAliPay").empty());
}

TEST_F(AliPayTest, FromThePersonalCentreBackToIt)
{
    open({ std::make_shared<VDAliPayViewController>() });
    tapAndSettle("#certainButton");
    EXPECT_EQ(onlyRequest("bank/bindAliPay").at("alipayNum"), "13800138000");
    // Opened with no form beneath it, a successful bind leaves a stack holding only
    // VDMyselfViewController.
    EXPECT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
}

}
