/*
 * Tests for the income-detail screen: the sign rule for amounts, the rows built from the
 * "bank/moneyDetail" reply, paging by pull-up, refreshing by pull-down, and the empty, failed and
 * offline states. IncomeDetailTest opens the controller through the WalletTest fixture, lets its
 * first request finish, and adds helpers that build a page reply and drag the table past its
 * bottom. When no reply is set, the fixture's default answer gives three records. Each test sets
 * its replies before openDetail so that the first request already sees them.
 */
#include "WalletFixture.h"

#include "wallet/VDIncomeDetailTableViewCell.h"
#include "wallet/VDIncomeDetailViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

namespace {

// signedAmount puts "+" only in front of text that reads as a number above zero. Zero, negatives,
// text that already has a sign and text that is not a number come back unchanged.
TEST(IncomeDetailAmount, IncomeGetsAPlusSign)
{
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("12.50"), "+12.50");
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("-3"), "-3");
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("0"), "0");
    // A very small positive amount still gets its sign, so the test against zero does not round to
    // cents.
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("0.001"), "+0.001");
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("abc"), "abc");
    EXPECT_EQ(VDIncomeDetailViewController::signedAmount("+7"), "+7");
}

class IncomeDetailTest : public WalletTest {
protected:
    // Pushes a new controller as the only screen, then advances 0.6 seconds of virtual time so the
    // first load and its redraw are done before the test looks.
    std::shared_ptr<VDIncomeDetailViewController> openDetail()
    {
        auto detail = std::make_shared<VDIncomeDetailViewController>();
        open({ detail });
        driver.advance(0.6);
        return detail;
    }
    // A page of `count` records named from `first` on, of a list of `total`.
    static fnd::Value page(int first, int count, int total)
    {
        // Records are numbered by their index, so page(10, 5, 15) ends with "平台14". Here the total
        // is sent as a string; EveryAmountCarriesOneSign sends it as a number, so the controller
        // must read both forms.
        fnd::Value result = fnd::Value::array();
        for (int i = first; i < first + count; ++i)
            result.push_back({ { "platName", "平台" + std::to_string(i) }, { "totalMoney", "10.00" },
                               { "addTime", "2026-11-01" }, { "iconUrl", "" } });
        return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(total) } };
    }
    std::shared_ptr<ui::TableView> table() { return driver.findAs<ui::TableView>("#tableView"); }
    // Scrolls to the lowest offset, which is content height minus visible height and never below
    // zero for a short list, then drags up 200 points to start a load-more and waits out the
    // request and its redraw. For example, content of 1000 in a 600-high table gives an offset of
    // 400.
    void pullUp()
    {
        auto list = table();
        ASSERT_TRUE(list);
        auto bottom = std::max(0.0, list->contentSize().height - list->bounds().height());
        driver.scroll(list, { 0, bottom });
        driver.drag(list, { 0, -200 }, 0.3);
        settle();
        driver.advance(0.6);
        driver.settle();
    }
};

TEST_F(IncomeDetailTest, RecordsShowInTheServersOrderWithTheirSigns)
{
    auto detail = openDetail();
    EXPECT_EQ(driver.top()->title(), "收支详情");
    // The first request asks for page "num" 0 for the fixture's signed-in user.
    EXPECT_EQ(onlyRequest("bank/moneyDetail"), (std::map<std::string, std::string> { { "uId", "10086" }, { "num", "0" } }));
    auto rows = driver.findAll("VDIncomeDetailTableViewCell");
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> amounts;
    for (auto& row : rows)
        amounts.push_back(std::dynamic_pointer_cast<VDIncomeDetailTableViewCell>(row)->numberLabel->text());
    EXPECT_EQ(amounts, (std::vector<std::string> { "+4250.50", "-1000.00", "+1200.00" }));
    EXPECT_TRUE(driver.sees("青穗直播"));
    EXPECT_TRUE(driver.sees("2016-02-20"));
    // Each record row is 80 points high.
    EXPECT_EQ(rows[0]->height(), 80);
}

TEST_F(IncomeDetailTest, NothingStoredShowsTheEmptyRow)
{
    // Code "10008" means there are no records. The controller then shows a single no-data row
    // whose height is the screen height minus 64.
    replyCode("bank/moneyDetail", "10008");
    openDetail();
    EXPECT_TRUE(driver.sees("亲，您还没有已开播的平台哦~"));
    auto empty = driver.find("VDNoDataTableViewCell");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->height(), ui::Screen::main().bounds().height() - 64);
}

TEST_F(IncomeDetailTest, PagesAppendUntilTheTotalAndALateFailureKeepsThem)
{
    // A total of 15 with pages of 10 leaves 5 records, so exactly one more page, "num" 1, is
    // expected.
    server().setReplyJson("bank/moneyDetail", page(0, 10, 15));
    auto detail = openDetail();
    ASSERT_EQ(detail->records().size(), 10u);
    server().clearRequests();

    // A later page refused, failed or empty keeps the ten and asks the same page again.
    for (const char* code : { "10003", "broken", "10008" }) {
        if (std::string(code) == "broken")
            replyBroken("bank/moneyDetail");
        else
            replyCode("bank/moneyDetail", code);
        pullUp();
        EXPECT_EQ(detail->records().size(), 10u) << code;
        // "10008" on a later page shows no failure message, because it is read as the end of the
        // list.
        if (std::string(code) != "10008") {
            EXPECT_EQ(hudMessage(), "failure: 获取失败") << code;
        }
        driver.advance(5);
    }
    auto asked = server().requestsTo("bank/moneyDetail");
    ASSERT_EQ(asked.size(), 3u);
    for (const auto& request : asked)
        EXPECT_EQ(request.params.at("num"), "1");

    // After "10008" the end is reached: nothing more is asked.
    server().clearRequests();
    pullUp();
    EXPECT_TRUE(server().requestsTo("bank/moneyDetail").empty());

    // A pull down starts again from the first page and replaces the list.
    server().setReplyJson("bank/moneyDetail", page(0, 10, 15));
    // A pull-down resets the page to 0 and clears the end-reached state, which is why the next
    // pull-up asks again.
    driver.pullToRefresh(table());
    settle();
    driver.advance(0.6);
    driver.settle();
    EXPECT_EQ(detail->records().size(), 10u);
    server().setReplyJson("bank/moneyDetail", page(10, 5, 15));
    server().clearRequests();
    pullUp();
    EXPECT_EQ(onlyRequest("bank/moneyDetail").at("num"), "1");
    // 10 + 5 reaches the total of 15, so the pull-up that follows sends nothing.
    EXPECT_EQ(detail->records().size(), 15u);
    EXPECT_EQ(detail->records().back()->platName, "平台14");
    server().clearRequests();
    pullUp();
    EXPECT_TRUE(server().requestsTo("bank/moneyDetail").empty());
}

TEST_F(IncomeDetailTest, AShorterFirstPageWhileTheListMovesDoesNotReachPastTheRecords)
{
    // Twenty rows are shown. Then a two-record refresh arrives while the table still lays out
    // twenty rows. Scrolling to 500 brings rows 2 and beyond into view, and filling them must not
    // index past the two new records.
    server().setReplyJson("bank/moneyDetail", page(0, 20, 40));
    auto detail = openDetail();
    ASSERT_EQ(detail->records().size(), 20u);

    // A pull-down brings two records; before the list is redrawn the host moves it, and rows
    // that the old list had come into view.
    server().setReplyJson("bank/moneyDetail", page(0, 2, 2));
    driver.pullToRefresh(table());
    driver.settle();
    ASSERT_EQ(detail->records().size(), 20u) << "the page joins the records as the table shows it";
    driver.scroll(table(), { 0, 500 });
    driver.settle();
    driver.advance(0.6);
    settle();
    // After the redraw the table holds exactly the two new rows.
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    driver.scroll(table(), { 0, 0 });
    driver.settle();
    EXPECT_EQ(driver.findAll("VDIncomeDetailTableViewCell").size(), 2u);
}

TEST_F(IncomeDetailTest, EveryAmountCarriesOneSign)
{
    fnd::Value result = fnd::Value::array();
    // "+7" is not signed twice, "7" gets one sign and "0" stays bare.
    for (const char* amount : { "+7", "7", "-7", "0", "+0.5" })
        result.push_back({ { "platName", "平台" }, { "totalMoney", amount }, { "addTime", "2026-11-01" }, { "iconUrl", "" } });
    server().setReplyJson("bank/moneyDetail", { { "errorcode", "00000:ok" }, { "result", result }, { "total", 5 } });
    openDetail();
    std::vector<std::string> amounts;
    for (auto& row : driver.findAll("VDIncomeDetailTableViewCell"))
        amounts.push_back(std::dynamic_pointer_cast<VDIncomeDetailTableViewCell>(row)->numberLabel->text());
    EXPECT_EQ(amounts, (std::vector<std::string> { "+7", "+7", "-7", "0", "+0.5" }));
}

TEST_F(IncomeDetailTest, AmountsWrittenAsAnyNumberShowInDecimalWithTheSignOfTheirValue)
{
    struct Case {
        fnd::Value amount;
        const char* shown;
    };
    // JSON numbers print in plain decimal and never in exponent form: 1e21 prints all its digits
    // and 1e-7 prints as 0.0000001. -0.0 counts as zero and shows as "0". Strings keep their text
    // and get "+" when they start with a positive number, as "1e3" and "12.5元" do.
    const Case cases[] = {
        { 200000.0, "+200000" }, { 1e21, "+1000000000000000000000" }, { -0.0, "0" }, { 1e-7, "+0.0000001" },
        { -3.5, "-3.5" }, { "1e3", "+1e3" }, { "12.5元", "+12.5元" },
    };
    fnd::Value result = fnd::Value::array();
    for (const auto& c : cases)
        result.push_back({ { "platName", "平台" }, { "totalMoney", c.amount }, { "addTime", "2026-11-01" }, { "iconUrl", "" } });
    server().setReplyJson("bank/moneyDetail",
                          { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::size(cases) } });
    openDetail();
    auto rows = driver.findAll("VDIncomeDetailTableViewCell");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(std::dynamic_pointer_cast<VDIncomeDetailTableViewCell>(rows[i])->numberLabel->text(), cases[i].shown)
            << cases[i].amount.dump();
}

TEST_F(IncomeDetailTest, AFirstLoadThatFailedLeavesAListToPullDown)
{
    // A refused or broken first load still builds the table and shows a single failure toast.
    // Clearing the replies brings back the default three-record answer, so the pull-down proves
    // that the retry works.
    for (const char* code : { "10003", "broken" }) {
        if (std::string(code) == "broken")
            replyBroken("bank/moneyDetail");
        else
            replyCode("bank/moneyDetail", code);
        openDetail();
        ASSERT_TRUE(table()) << code << ": a list, not a blank screen";
        EXPECT_EQ(driver.toasts(), std::vector<std::string> { "加载失败" }) << code;
        server().clearReplies();
        driver.pullToRefresh(table());
        settle();
        driver.advance(0.6);
        driver.settle();
        EXPECT_EQ(driver.findAll("VDIncomeDetailTableViewCell").size(), 3u) << code << ": the pull-down tries again";
        // Five seconds pass so that this round's toast is gone before the next round checks
        // toasts().
        driver.advance(5);
    }
}

TEST_F(IncomeDetailTest, OfflineTheNoNetworkView)
{
    // Offline, the controller shows the no-network view and sends no request. Once back online,
    // its reload button loads the list.
    goOffline();
    openDetail();
    EXPECT_TRUE(driver.find("VDNoNetworkView"));
    EXPECT_TRUE(server().requestsTo("bank/moneyDetail").empty());
    goOnline();
    tapAndSettle("#reloadButton");
    driver.advance(0.6);
    EXPECT_EQ(driver.findAll("VDIncomeDetailTableViewCell").size(), 3u);
}

}
