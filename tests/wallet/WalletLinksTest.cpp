/*
 * Drives the signed-in app from the personal-centre tab into the wallet by taps, then checks where
 * each path lands, what it shows and what it sends to the server.
 */
#include "WalletFixture.h"

#include "wallet/VDBalanceViewController.h"

namespace {

// The ways from the personal centre and its settings into the wallet.
class WalletLinksTest : public WalletTest {
protected:
    // Each tap here is followed by a settle and then a further half-second advance, which is a
    // longer wait than tapAndSettle gives.
    void tapThrough(const std::string& target)
    {
        driver.tap(target);
        settle();
        driver.advance(0.5);
    }
};

TEST_F(WalletLinksTest, TheBalanceRowOpensTheBalanceWithTheTabsAmount)
{
    ASSERT_EQ(driver.topClass(), "VDMyselfViewController");
    // The balance row is found by the amount it shows, and that same text must reach the balance
    // screen's wallet field.
    tapThrough("1234.50");
    auto balance = std::dynamic_pointer_cast<VDBalanceViewController>(driver.top());
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->wallet, "1234.50");
    EXPECT_TRUE(driver.sees("1234.50"));
    EXPECT_TRUE(driver.sees("收入分析"));
}

TEST_F(WalletLinksTest, TheAlipayEntryBindsAndComesBack)
{
    tapThrough("支付宝");
    ASSERT_EQ(driver.topClass(), "VDAliPayViewController");
    tapThrough("#certainButton");
    EXPECT_EQ(server().requestsTo("bank/bindAliPay").size(), 1u);
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
}

TEST_F(WalletLinksTest, TheSettingsChangeTheCashPasswordAndComeBack)
{
    tapThrough("#settingButt");
    tapThrough("修改密码");
    tapThrough("修改提现密码");
    ASSERT_EQ(driver.topClass(), "VDForgetTakeMoneyPswViewController");
    typeInto(rowField("IDCell"), "11010519491231002X");
    tapThrough("#nextStepButton");
    typePassword("778899");
    typePassword("778899");
    tapThrough("#certainButton");
    // The new password goes out in exactly one request, in hashed form and never as the typed
    // digits.
    EXPECT_EQ(onlyRequest("bank/modifyCashPwd").at("cashPwd"), hashed("778899"));
    EXPECT_EQ(stack(), (std::vector<std::string> { "VDMyselfViewController", "VDSettingViewController" }));
}

}
