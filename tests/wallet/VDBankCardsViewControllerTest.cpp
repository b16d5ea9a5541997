/*
 * Tests the bank-card list and the add-card form. BankCardsTest opens the list, which loads
 * bank/getBankCard each time it appears, and reaches cards by their masked numbers. Unbinding goes
 * swipe, delete button, confirmation alert, then bank/removeBind, and the list must drop only the
 * card that was swiped. AddCardTest starts every test on the add form, reached from the list's add
 * row with requests cleared. It checks when the next-step button accepts a tap, what
 * bank/bindBankCard receives, and where the app returns after a binding.
 */
#include "WalletFixture.h"

#include "wallet/VDAddCardViewController.h"
#include "wallet/VDBankCardTableViewCell.h"
#include "wallet/VDBankCardsViewController.h"
#include "wallet/VDChooseBankTableViewCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

class BankCardsTest : public WalletTest {
protected:
    std::shared_ptr<VDBankCardsViewController> openList()
    {
        auto list = std::make_shared<VDBankCardsViewController>();
        open({ list });
        return list;
    }
    std::shared_ptr<ui::TableView> table() { return driver.findAs<ui::TableView>("#tableView"); }
    std::vector<std::shared_ptr<ui::View>> cards() { return driver.findAll("VDBankCardTableViewCell"); }
    // A finger swipe to the left across the card at `index`.
    void swipeOpen(size_t index)
    {
        auto all = cards();
        ASSERT_LT(index, all.size());
        // The card is found by the text of its masked number, so only the two default cards,
        // ending 123 and 890, can be swiped; any index but 0 means the second.
        driver.swipe(vt::Direction::Left, "**** **** **** **** " + std::string(index == 0 ? "123" : "890"));
        settle();
    }
};

TEST_F(BankCardsTest, CardsShowTheirBankAndTheNumbersEnd)
{
    openList();
    EXPECT_EQ(driver.top()->title(), "我的银行卡");
    // With no reply set here, the fixture's default list supplies the two cards.
    EXPECT_EQ(onlyRequest("bank/getBankCard"), (std::map<std::string, std::string> { { "uId", "10086" } }));
    auto all = cards();
    ASSERT_EQ(all.size(), 2u);
    auto first = std::dynamic_pointer_cast<VDBankCardTableViewCell>(all[0]);
    EXPECT_EQ(first->nameLabel->text(), "中国工商银行");
    // The number is masked to its last three digits behind four groups of stars.
    EXPECT_EQ(first->accountLabel->text(), "**** **** **** **** 123");
    EXPECT_EQ(first->bgImageView->image()->name(), "工商卡背景");
    EXPECT_EQ(first->height(), 120);
    auto add = driver.find("VDAddCardTableViewCell");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->height(), 40);
    // Outside choosing mode a card does nothing.
    driver.tap(all[0]);
    settle();
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
}

TEST_F(BankCardsTest, NoCardOnlyTheAddRowAndAnUnknownBankKeepsThePicture)
{
    server().setReplyJson("bank/getBankCard", { { "errorcode", "00000:ok" }, { "result", fnd::Value::array() } });
    auto list = openList();
    EXPECT_TRUE(cards().empty());
    EXPECT_TRUE(driver.find("VDAddCardTableViewCell"));
    // An empty list leaves a 10-point footer under its single section.
    EXPECT_NEAR(table()->rectForFooterInSection(0).height(), 10, 1e-9);

    server().setReplyJson("bank/getBankCard", fnd::Value::parse(R"({"errorcode":"00000:ok","result":[
        {"Id":"9","bankName":"火星银行","cardNumber":"12"}]})"));
    // Going back and pushing the list again reloads it with the new reply.
    driver.back();
    push(list);
    auto card = std::dynamic_pointer_cast<VDBankCardTableViewCell>(cards().at(0));
    // A two-digit number is shown whole behind the stars.
    EXPECT_EQ(card->accountLabel->text(), "**** **** **** **** 12");
    // A bank the screen does not know shows no name.
    EXPECT_EQ(card->nameLabel->text(), "");
}

TEST_F(BankCardsTest, AReusedRowNeverKeepsTheLookOfTheCardBefore)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // The second bank in each pair has no look of its own or is empty, so the reused row must
    // clear the name, the background and the logo.
    const Case cases[] = { { "中国建设银行", "招商银行" }, { "中国工商银行", "" } };
    auto cardsOf = [](const char* bank) {
        fnd::Value card = { { "Id", "5" }, { "bankName", bank }, { "cardNumber", "6222000011112222345" } };
        return fnd::Value { { "errorcode", "00000:ok" }, { "result", fnd::Value::array({ card }) } };
    };
    server().setReplyJson("bank/getBankCard", cardsOf(cases[0].before));
    auto list = openList();
    for (const auto& c : cases) {
        // Each round starts with the bank that has a look, so the row about to be reused has its
        // images set.
        server().setReplyJson("bank/getBankCard", cardsOf(c.before));
        driver.back();
        push(list);
        auto card = std::dynamic_pointer_cast<VDBankCardTableViewCell>(cards().at(0));
        ASSERT_EQ(card->nameLabel->text(), c.before);
        ASSERT_TRUE(card->bgImageView->image());

        server().setReplyJson("bank/getBankCard", cardsOf(c.after));
        driver.back();
        push(list);
        card = std::dynamic_pointer_cast<VDBankCardTableViewCell>(cards().at(0));
        EXPECT_EQ(card->nameLabel->text(), "") << c.after;
        EXPECT_FALSE(card->bgImageView->image()) << c.after;
        EXPECT_FALSE(card->logoImageView->image()) << c.after;
        // Only the last three of the nineteen digits follow the stars.
        EXPECT_EQ(card->accountLabel->text(), "**** **** **** **** 345") << c.after;
        EXPECT_FALSE(driver.sees(c.before)) << c.after;
    }
}

TEST_F(BankCardsTest, UnbindingAsksAndWaitsForTheServer)
{
    auto list = openList();
    swipeOpen(0);
    ASSERT_TRUE(table()->indexPathForDeleteConfirmation());
    EXPECT_TRUE(driver.sees("解绑"));
    tapAndSettle("#deleteButton");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title + " / " + alerts[0].message, "温馨提示！ / 您确定要解除绑定当前的银行卡账户吗？");
    // Cancel comes before the unbind button.
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "取消", "解绑" }));

    // "取消" closes the row and sends nothing.
    driver.tapAlertButton("取消");
    settle();
    EXPECT_FALSE(table()->indexPathForDeleteConfirmation());
    EXPECT_TRUE(server().requestsTo("bank/removeBind").empty());

    // Refused: the card stays.
    replyCode("bank/removeBind", "10003");
    // Index 1 is the card ending 890, sent as Id 2.
    swipeOpen(1);
    tapAndSettle("#deleteButton");
    driver.tapAlertButton("解绑");
    settle();
    EXPECT_EQ(hudMessage(), "failure: 解绑失败");
    EXPECT_EQ(cards().size(), 2u);
    // A refused unbind closes the row as well.
    EXPECT_FALSE(table()->indexPathForDeleteConfirmation());
    EXPECT_EQ(onlyRequest("bank/removeBind"), (std::map<std::string, std::string> { { "uId", "10086" }, { "Id", "2" } }));

    // With replies cleared, the removal succeeds and the card with Id 2 leaves both the table and
    // the controller's list.
    server().clearReplies();
    server().clearRequests();
    swipeOpen(1);
    tapAndSettle("#deleteButton");
    driver.tapAlertButton("解绑");
    settle();
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(list->cards().size(), 1u);
    EXPECT_EQ(list->cards()[0]->Id, "1");
}

TEST_F(BankCardsTest, UnbindingTakesTheCardSwipedEvenIfTheListReloadsUnderTheAlert)
{
    auto list = openList();
    ASSERT_EQ(list->cards().size(), 2u);
    // The list reloads when it comes back on screen; its reply, with a new card on top, is held.
    driver.hold("bank/getBankCard");
    // The held reply puts card 3 above the two existing cards.
    server().setReplyJson("bank/getBankCard", fnd::Value::parse(R"({"errorcode":"00000:ok","result":[
        {"Id":"3","bankName":"中国银行","cardNumber":"6216600000000000456"},
        {"Id":"1","bankName":"中国工商银行","cardNumber":"6222021234567890123"},
        {"Id":"2","bankName":"中国农业银行","cardNumber":"6228481234567890"}]})"));
    driver.back();
    push(list);
    // The swipe lands before the held reply does, on the card ending 890, Id 2, which is then
    // second in the list.
    swipeOpen(1);
    tapAndSettle("#deleteButton");
    ASSERT_EQ(driver.alerts().size(), 1u);
    driver.release("bank/getBankCard");
    // After the release, index 1 holds the card with Id 1, so unbinding by position would remove
    // the wrong card.
    ASSERT_EQ(list->cards().size(), 3u) << "the list reloaded under the alert";
    driver.tapAlertButton("解绑");
    settle();
    EXPECT_EQ(onlyRequest("bank/removeBind").at("Id"), "2") << "the card swiped, not the one now in its place";
    std::vector<std::string> left;
    for (const auto& card : list->cards())
        left.push_back(card->Id.value_or(""));
    EXPECT_EQ(left, (std::vector<std::string> { "3", "1" }));
}

TEST_F(BankCardsTest, TheAddRowCanNotBeSwiped)
{
    openList();
    auto add = driver.find("VDAddCardTableViewCell");
    ASSERT_TRUE(add);
    // A 225-point drag to the left must open no delete button on the add row.
    driver.drag(add, { -225, 0 });
    settle();
    EXPECT_FALSE(table()->indexPathForDeleteConfirmation());
}

TEST_F(BankCardsTest, OfflineTheListShowsTheNoNetworkView)
{
    goOffline();
    settle();
    openList();
    EXPECT_TRUE(driver.find("VDNoNetworkView"));
    // Offline, the list sends no request at all.
    EXPECT_TRUE(server().requestsTo("bank/getBankCard").empty());
    goOnline();
    settle();
    // Once online, the reload button fetches the list and the no-network view goes.
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(driver.find("VDNoNetworkView"));
    EXPECT_EQ(cards().size(), 2u);
}

class AddCardTest : public BankCardsTest {
protected:
    void SetUp() override
    {
        BankCardsTest::SetUp();
        openList();
        tapAndSettle("＋ 添加银行卡");
        ASSERT_EQ(driver.topClass(), "VDAddCardViewController");
        // Requests from opening the list are cleared so tests count only those sent from the form.
        server().clearRequests();
    }
    void fill(const std::string& card)
    {
        typeInto(rowField("nameCell"), "张小薇");
        typeInto(rowField("openBankCell"), "北京分行");
        typeInto(rowField("cardNumCell"), card);
    }
};

TEST_F(AddCardTest, TheButtonWaitsForAWholeForm)
{
    EXPECT_EQ(driver.top()->title(), "添加银行卡");
    // The bank field starts with the bank that is the first row of the bank choice.
    EXPECT_EQ(rowField("bankCell")->text(), "中国工商银行");
    fill("622202123456789");
    auto next = button("nextStepButton");
    // A 15-digit number leaves the button grey and a tap sends nothing; typing a sixteenth digit
    // turns it pink.
    EXPECT_EQ(next->backgroundColor(), colorWithHexString("aaaaaa"));
    tapAndSettle("#nextStepButton");
    EXPECT_EQ(driver.topClass(), "VDAddCardViewController");
    EXPECT_TRUE(server().requests().empty());
    driver.type(rowField("cardNumCell"), "0");
    EXPECT_EQ(next->backgroundColor(), colorWithHexString("f14b83"));
}

TEST_F(AddCardTest, ChoosingABankAndBindingDirectly)
{
    tapAndSettle("#bankCell");
    ASSERT_EQ(driver.topClass(), "VDChooseBankViewController");
    EXPECT_EQ(driver.top()->title(), "选择银行");
    auto rows = driver.findAll("VDChooseBankTableViewCell");
    ASSERT_EQ(rows.size(), 2u);
    // The bank already in the form is the selected row, and tapping another row moves the
    // selection.
    EXPECT_TRUE(std::dynamic_pointer_cast<VDChooseBankTableViewCell>(rows[0])->selectButton->isSelected());
    driver.tap(rows[1]);
    settle();
    rows = driver.findAll("VDChooseBankTableViewCell");
    EXPECT_FALSE(std::dynamic_pointer_cast<VDChooseBankTableViewCell>(rows[0])->selectButton->isSelected());
    EXPECT_TRUE(std::dynamic_pointer_cast<VDChooseBankTableViewCell>(rows[1])->selectButton->isSelected());
    tapAndSettle("完成");
    ASSERT_EQ(driver.topClass(), "VDAddCardViewController");
    EXPECT_EQ(rowField("bankCell")->text(), "中国农业银行");

    fill("6228481234567890");
    driver.tap("#nextStepButton");
    driver.settle();
    EXPECT_EQ(onlyRequest("bank/bindBankCard"), (std::map<std::string, std::string> { { "uId", "10086" },
                                                                                      { "bankName", "中国农业银行" },
                                                                                      { "cardName", "张小薇" },
                                                                                      { "cardNum", "6228481234567890" },
                                                                                      { "openAddress", "北京分行" } }));
    // The success message comes only after 0.65 seconds.
    EXPECT_EQ(hudMessage(), "");
    driver.advance(0.65);
    driver.settle();
    EXPECT_EQ(hudMessage(), "success: 绑定成功");
    settle();
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
    // The list reloads once on return, and the user model is marked as having a bound card.
    EXPECT_EQ(server().requestsTo("bank/getBankCard").size(), 1u);
    EXPECT_EQ(AppDelegate::shared()->userModel->bankbind, "1");
}

TEST_F(AddCardTest, ASecondTapBeforeTheFormLeavesBindsNothingMore)
{
    fill("6228481234567890");
    driver.tap("#nextStepButton");
    driver.settle();
    ASSERT_EQ(server().requestsTo("bank/bindBankCard").size(), 1u);
    // The card is bound; nothing shows it yet, and the host taps again.
    driver.advance(0.3);
    // 0.3 seconds after the bind the button is grey and rejects the tap, so no second bind is
    // sent.
    EXPECT_THROW(driver.tap("#nextStepButton"), vt::DriverError) << "a grey button takes no tap";
    driver.settle();
    EXPECT_EQ(server().requestsTo("bank/bindBankCard").size(), 1u);
    // 0.7 seconds pass in all before the success message and the return to the list.
    driver.advance(0.4);
    driver.settle();
    EXPECT_EQ(hudMessage(), "success: 绑定成功");
    settle();
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
}

TEST_F(AddCardTest, TheWayBackAfterABindingIsToTheListWhateverIsOnTop)
{
    fill("6228481234567890");
    driver.tap("#nextStepButton");
    driver.settle();
    // The card is bound; before the form leaves the host opens the bank choice.
    tapAndSettle("#bankCell");
    ASSERT_EQ(driver.topClass(), "VDChooseBankViewController");
    // After 0.7 seconds the app returns to the card list, whatever screen is on top of the form.
    driver.advance(0.7);
    settle();
    EXPECT_EQ(hudMessage(), "success: 绑定成功");
    EXPECT_EQ(driver.topClass(), "VDBankCardsViewController");
}

TEST_F(AddCardTest, ARefusedBindingKeepsTheForm)
{
    fill("6228481234567890");
    for (const char* code : { "10003", "broken" }) {
        if (std::string(code) == "broken")
            replyBroken("bank/bindBankCard");
        else
            replyCode("bank/bindBankCard", code);
        tapAndSettle("#nextStepButton");
        EXPECT_EQ(hudMessage(), "failure: 绑定失败") << code;
        EXPECT_EQ(driver.topClass(), "VDAddCardViewController");
        // After each failure the button takes taps again and the typed number stays.
        EXPECT_TRUE(button("nextStepButton")->isEnabled());
        EXPECT_EQ(rowField("cardNumCell")->text(), "6228481234567890");
        driver.advance(5);
    }
    goOffline();
    settle();
    tapAndSettle("#nextStepButton");
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请检查后重试");
    // Offline, the alert shows and no third bind goes out; the two counted come from the refused
    // attempts.
    EXPECT_EQ(server().requestsTo("bank/bindBankCard").size(), 2u);
}

}
