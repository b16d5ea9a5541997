// The wallet's reads when their replies come after an accepted change of what they show: the
// change stays, and nothing the host typed is replaced.

#include "WalletFixture.h"

#include "personal/VDMyselfViewController.h"
#include "wallet/VDAliPayViewController.h"
#include "wallet/VDBankCardsViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

namespace {

fnd::Value cardsReply(const std::vector<std::string>& ids)
{
    const std::map<std::string, fnd::Value> cards {
        { "1", { { "Id", "1" }, { "bankName", "中国工商银行" }, { "cardNumber", "6222021234567890123" } } },
        { "2", { { "Id", "2" }, { "bankName", "中国农业银行" }, { "cardNumber", "6228481234567890" } } },
        { "3", { { "Id", "3" }, { "bankName", "中国银行" }, { "cardNumber", "6216600000000000456" } } },
    };
    fnd::Value result = fnd::Value::array();
    for (const auto& id : ids)
        result.push_back(cards.at(id));
    return { { "errorcode", "00000:ok" }, { "result", result } };
}

class WalletReadsTest : public WalletTest {
protected:
    std::vector<std::string> cardIds(const VDBankCardsViewController& list)
    {
        std::vector<std::string> ids;
        for (const auto& card : list.cards())
            ids.push_back(card->Id.value_or(""));
        return ids;
    }
    std::shared_ptr<ui::TabBarController> tabs() { return std::dynamic_pointer_cast<ui::TabBarController>(root()); }
};

TEST_F(WalletReadsTest, ACardListAskedBeforeAnUnbindingNeverListsTheCardAgain)
{
    auto form = std::make_shared<VDTakeMoneyViewController>();
    form->wallet = "1200.00";
    open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form });
    tapAndSettle("#cardCell");
    driver.tapActionSheetButton("银行卡");
    settle();
    auto list = std::dynamic_pointer_cast<VDBankCardsViewController>(driver.top());
    ASSERT_TRUE(list);
    ASSERT_EQ(cardIds(*list), (std::vector<std::string> { "1", "2" }));

    // Back from adding a card the list is asked again; that reply is slow.
    driver.hold("bank/getBankCard");
    tapAndSettle("＋ 添加银行卡");
    driver.back();
    settle();
    ASSERT_EQ(driver.top(), list);
    ASSERT_EQ(server().held().size(), 1u);

    // Card 1 is unbound and the server says so; from now on it lists card 2 only.
    driver.swipe(vt::Direction::Left, "**** **** **** **** 123");
    settle();
    tapAndSettle("#deleteButton");
    driver.tapAlertButton("解绑");
    settle();
    ASSERT_EQ(cardIds(*list), (std::vector<std::string> { "2" }));
    server().setReplyJson("bank/getBankCard", cardsReply({ "2" }));

    driver.release("bank/getBankCard");
    settle();
    EXPECT_EQ(cardIds(*list), (std::vector<std::string> { "2" })) << "the card unbound is not listed again";
    EXPECT_FALSE(driver.sees("**** **** **** **** 123"));
    EXPECT_EQ(server().requestsTo("bank/getBankCard").size(), 3u) << "asked again after the unbinding";

    // The host chooses what the list shows: the withdrawal goes to a card still bound.
    driver.tap("**** **** **** **** 890");
    settle();
    EXPECT_EQ(driver.top(), form);
    EXPECT_EQ(form->cardId(), "2");
}

TEST_F(WalletReadsTest, ACardListAskedBeforeABindingKeepsTheNewCard)
{
    auto list = std::make_shared<VDBankCardsViewController>();
    open({ list });
    // The list asked again as the host comes back from the binding is answered first, then the
    // one asked before the binding was accepted.
    driver.hold("bank/getBankCard");
    driver.back();
    push(list);
    tapAndSettle("＋ 添加银行卡");
    ASSERT_EQ(driver.topClass(), "VDAddCardViewController");
    typeInto(rowField("nameCell"), "张小薇");
    typeInto(rowField("openBankCell"), "北京分行");
    typeInto(rowField("cardNumCell"), "6216600000000000456");
    server().setReplyJson("bank/getBankCard", cardsReply({ "3", "1", "2" }));
    driver.tap("#nextStepButton");
    driver.settle();
    driver.advance(0.65);
    settle();
    ASSERT_EQ(driver.top(), list);
    ASSERT_EQ(server().held().size(), 2u);
    driver.releaseNewest("bank/getBankCard");
    ASSERT_EQ(cardIds(*list), (std::vector<std::string> { "3", "1", "2" }));
    driver.release("bank/getBankCard");
    settle();
    EXPECT_EQ(cardIds(*list), (std::vector<std::string> { "3", "1", "2" })) << "the new card stays listed";
}

TEST_F(WalletReadsTest, WhatTheHostTypedIsNotReplacedByTheAccountOnRecord)
{
    driver.hold("bank/getAlipay");
    open({ std::make_shared<VDAliPayViewController>() });
    typeInto(rowField("accountCell"), "13900001111");
    typeInto(rowField("nameCell"), "李四");
    driver.release("bank/getAlipay");
    settle();
    EXPECT_EQ(rowField("accountCell")->text(), "13900001111");
    EXPECT_EQ(rowField("nameCell")->text(), "李四");

    tapAndSettle("#certainButton");
    const auto sent = onlyRequest("bank/bindAliPay");
    EXPECT_EQ(sent.at("alipayNum"), "13900001111");
    EXPECT_EQ(sent.at("alipayName"), "李四");
}

TEST_F(WalletReadsTest, ABalanceAskedBeforeAWithdrawalNeverShowsTheMoneyBeforeIt)
{
    auto myself = std::dynamic_pointer_cast<VDMyselfViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(myself);
    ASSERT_EQ(myself->balanceText(), "1234.50");
    // The personal tab asks for the balance each time it shows; this answer is slow.
    driver.hold("user/getMemberChange");
    tabs()->setSelectedIndex(0);
    settle();
    tabs()->setSelectedIndex(3);
    settle();
    ASSERT_EQ(server().held().size(), 1u);

    // 60 are withdrawn; the server holds 1174.50 from then on.
    server().setReplyJson("user/getMemberChange", { { "errorcode", "00000:ok" },
                                                    { "result", { { "noReadNum", "2" }, { "wallet", "1174.5" } } } });
    auto form = std::make_shared<VDTakeMoneyViewController>();
    form->wallet = myself->balanceText();
    open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form });
    form->setBankName("中国工商银行");
    form->setCardId("1");
    form->setCardNum("6222021234567890123");
    typeInto(field("moneyTF"), "60");
    tapAndSettle("#certainButton");
    typePassword("123456");
    tapAndSettle("#certainButton");
    driver.advance(1);
    settle();
    ASSERT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
    ASSERT_EQ(server().held().size(), 2u) << "asked again on return";

    driver.releaseNewest("user/getMemberChange");
    ASSERT_EQ(myself->balanceText(), "1174.50");
    driver.release("user/getMemberChange");
    settle();
    EXPECT_EQ(myself->balanceText(), "1174.50");
    EXPECT_TRUE(driver.sees("1174.50"));
    EXPECT_FALSE(driver.sees("1234.50"));
}

}
