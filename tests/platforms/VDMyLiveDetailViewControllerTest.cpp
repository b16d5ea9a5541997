/*
 * Tests for the live-record screen of one platform, opened with a platform id and fed by
 * "platform/myLiveIncome". Records are fetched one page at a time through the "num" parameter.
 * Pulling up asks for the next page until the reply's total is held, and pulling down goes back to
 * page 0. The tests check request parameters, month sections with their totals, and the empty
 * state. They also check that a failed later page is kept and asked for again, the end marker
 * code, first-load failure, and the offline no-network view.
 */
#include "SignedInFixture.h"

#include "common/VDNoNetworkView.h"
#include "platforms/VDLiveDetailTableViewCell.h"
#include "platforms/VDMyLiveDetailViewController.h"

#include "platform/ui/TableView.h"

namespace {

class MyLiveDetailTest : public SignedInTest {
protected:
    // Records "第N期" for N in [first, first + count), each worth N yuan in all.
    static fnd::Value page(int first, int count)
    {
        fnd::Value records = fnd::Value::array();
        for (int n = first; n < first + count; ++n) {
            // Every record shares the same day, hour and money fields. Only the name and the total
            // change with n.
            records.push_back({ { "liveName", "第" + std::to_string(n) + "期" }, { "liveDay", "3" },
                { "liveTime", "9小时" }, { "floorMoney", "100.00" }, { "addMoney", "20.00" },
                { "totalMoney", std::to_string(n) + ".00" }, { "platName", "青穗直播" } });
        }
        return records;
    }
    // The platform id must be set before the screen opens, because the first request is sent with
    // it.
    std::shared_ptr<VDMyLiveDetailViewController> openRecords(const std::string& platId = "4")
    {
        auto screen = std::make_shared<VDMyLiveDetailViewController>();
        screen->platId = platId;
        return open(screen);
    }
    std::shared_ptr<ui::TableView> table() { return driver.findAs<ui::TableView>("#tableView"); }
    std::vector<std::string> numsAsked()
    {
        std::vector<std::string> nums;
        for (auto& request : server().requestsTo("platform/myLiveIncome"))
            nums.push_back(request.params["num"]);
        return nums;
    }
    // The headings of the records held, in order.
    static std::vector<std::string> headings(const VDMyLiveDetailViewController& screen)
    {
        std::vector<std::string> names;
        for (auto& record : screen.records().items())
            names.push_back(record->liveName.value_or(""));
        return names;
    }
    // Three pages of 10 records out of 25, page 0 already shown.
    std::shared_ptr<VDMyLiveDetailViewController> openTwentyFive()
    {
        // The second argument to okReply is the total of 25 that the paging stops at.
        server().setReplyJson("platform/myLiveIncome", okReply(page(1, 10), 25));
        return openRecords();
    }
};

}

TEST_F(MyLiveDetailTest, ShowsThePlatformsRecordsWithTheirTotals)
{
    auto screen = openRecords("4");
    EXPECT_EQ(driver.topClass(), "VDMyLiveDetailViewController");
    EXPECT_EQ(screen->title(), "直播记录");
    auto params = lastParams("platform/myLiveIncome");
    EXPECT_EQ(params["uId"], uid);
    EXPECT_EQ(params["platId"], "4");
    EXPECT_EQ(params["num"], "0");
    EXPECT_TRUE(server().requestsTo("platform/myLiveIncome").back().tokenValid);

    for (const char* text : { "2016年3月", "合计：4250.50元", "22", "88小时", "3000.00", "1250.50", "2016年2月",
                              "合计：3860.00元" })
        EXPECT_TRUE(driver.sees(text)) << text << "\n" << driver.printScreen();
    auto cell = driver.findAs<VDLiveDetailTableViewCell>("VDLiveDetailTableViewCell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->frame().height(), 100);
    EXPECT_EQ(table()->numberOfSections(), 2);
}

TEST_F(MyLiveDetailTest, NothingStoredOrNoListShowsTheEmptyState)
{
    // An error code of "10008", an empty list, and a "result" that is an object or text all lead
    // to the empty state. The empty state uses one section and shows no failure.
    const fnd::Value replies[] = {
        codeReply("10008"),
        okReply(fnd::Value::array(), 0),
        // A "result" that is not a list is no records.
        okReply(fnd::Value::object(), 5),
        okReply("none"),
    };
    for (const auto& reply : replies) {
        server().setReplyJson("platform/myLiveIncome", reply);
        auto screen = openRecords();
        EXPECT_TRUE(driver.sees("亲，此平台暂无数据记录哦~")) << reply.dump() << "\n" << driver.printScreen();
        EXPECT_EQ(table()->numberOfSections(), 1);
        EXPECT_EQ(hudMessage(), "");
        // Each round goes back and settles, so the next round opens a fresh screen.
        driver.back();
        settle();
    }
}

TEST_F(MyLiveDetailTest, PullUpAsksForTheNextPagesUntilAllAreHeld)
{
    auto screen = openTwentyFive();
    // Pages of 10, 10 and 5 bring the held records to 25, the total.
    server().setReplyJson("platform/myLiveIncome", okReply(page(11, 10), 25));
    pullUp(table());
    server().setReplyJson("platform/myLiveIncome", okReply(page(21, 5), 25));
    pullUp(table());
    EXPECT_EQ(screen->records().size(), 25u);
    EXPECT_EQ(headings(*screen).back(), "第25期");

    // With all 25 held, a further pull sends nothing, toasts once and stops the footer.
    pullUp(table());
    EXPECT_EQ(numsAsked(), (std::vector<std::string> { "0", "1", "2" }));
    EXPECT_EQ(driver.toasts(), (std::vector<std::string> { "已全部加载" }));
    EXPECT_FALSE(driver.sees("正在帮你加载数据...")) << "the footer stops at once";
}

TEST_F(MyLiveDetailTest, PullDownAfterTwoPagesKeepsOnlyTheFirst)
{
    auto screen = openTwentyFive();
    server().setReplyJson("platform/myLiveIncome", okReply(page(11, 10), 25));
    pullUp(table());
    ASSERT_EQ(screen->records().size(), 20u);

    // Pulling down asks for page 0 again and replaces the 20 held records with its 10. Those ten
    // records give ten sections.
    server().setReplyJson("platform/myLiveIncome", okReply(page(1, 10), 25));
    pullDown(table());
    EXPECT_EQ(numsAsked().back(), "0");
    EXPECT_EQ(screen->records().size(), 10u);
    EXPECT_EQ(headings(*screen).front(), "第1期");
    EXPECT_EQ(table()->numberOfSections(), 10);
}

TEST_F(MyLiveDetailTest, ALaterPageThatFailsKeepsTheListAndIsAskedForAgain)
{
    struct Case {
        const char* what;
        devserver::Reply reply;
    };
    // A refused code, an HTTP 500 and a non-JSON body are each expected to act as a failed page.
    const Case cases[] = {
        { "refused", { 200, "application/json", R"({"errorcode":"10001","result":"token error"})" } },
        { "server error", { 500, "text/plain", "boom" } },
        { "not JSON", { 200, "text/html", "<html>busy</html>" } },
    };
    for (const auto& c : cases) {
        // Requests are cleared per round, so numsAsked shows only this round's pages.
        server().clearRequests();
        auto screen = openTwentyFive();
        server().setReply("platform/myLiveIncome", c.reply);
        pullUp(table());
        EXPECT_EQ(hudMessage(), "failure: 获取失败") << c.what;
        EXPECT_EQ(screen->records().size(), 10u) << c.what;
        EXPECT_EQ(table()->numberOfSections(), 10) << c.what;
        EXPECT_FALSE(driver.sees("正在帮你加载数据...")) << c.what << ": refreshing ended";

        server().setReplyJson("platform/myLiveIncome", okReply(page(11, 10), 25));
        pullUp(table());
        // The failed page 1 is asked for again, not skipped. On success the list grows from 10 to
        // 20.
        EXPECT_EQ(numsAsked(), (std::vector<std::string> { "0", "1", "1" })) << c.what << ": the failed page again";
        EXPECT_EQ(screen->records().size(), 20u) << c.what;
        driver.back();
        settle();
        // The HUD is reset so the next round's failure message is read fresh.
        outside::ProgressHUD::reset();
    }
}

TEST_F(MyLiveDetailTest, NothingStoredOnALaterPageMarksTheEndAndKeepsTheList)
{
    auto screen = openTwentyFive();
    // "10008" on a later page marks the end. The 10 held records stay shown with no empty state
    // and no failure.
    server().setReplyJson("platform/myLiveIncome", codeReply("10008"));
    pullUp(table());
    EXPECT_EQ(screen->records().size(), 10u);
    EXPECT_EQ(table()->numberOfSections(), 10);
    EXPECT_TRUE(driver.sees("第10期")) << driver.printScreen();
    EXPECT_FALSE(driver.sees("亲，此平台暂无数据记录哦~"));
    EXPECT_EQ(hudMessage(), "");

    pullUp(table());
    EXPECT_EQ(numsAsked(), (std::vector<std::string> { "0", "1" })) << "the end is known: nothing sent";
    EXPECT_EQ(driver.toasts(), (std::vector<std::string> { "已全部加载" }));
}

TEST_F(MyLiveDetailTest, AFailedFirstLoadSaysSoAndBuildsNothing)
{
    // An HTTP 500 or a non-success code on the first page shows the failure and builds no table.
    server().setReply("platform/myLiveIncome", { 500, "text/plain", "down" });
    auto screen = openRecords();
    EXPECT_EQ(hudMessage(), "failure: 获取失败");
    EXPECT_FALSE(table());

    outside::ProgressHUD::reset();
    server().setReplyJson("platform/myLiveIncome", codeReply("20001"));
    screen = openRecords();
    EXPECT_EQ(hudMessage(), "failure: 获取失败");
    EXPECT_FALSE(table());
}

TEST_F(MyLiveDetailTest, OfflineShowsTheNoNetworkViewAndReloadAsksAgain)
{
    // Offline, opening sends no request and puts the shared no-network view over the screen.
    vt::AppHarness::setNetwork("none");
    driver.settle();
    auto screen = openRecords();
    EXPECT_TRUE(server().requestsTo("platform/myLiveIncome").empty());
    auto noNetwork = VDNoNetworkView::shareNoNetWorkView();
    EXPECT_EQ(noNetwork->superview(), screen->view().get());

    driver.tap("#reloadButton");
    settle();
    EXPECT_TRUE(server().requestsTo("platform/myLiveIncome").empty()) << "still offline";

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Once back online, reload asks for page 0, detaches the view and shows the records.
    driver.tap("#reloadButton");
    settle();
    EXPECT_EQ(numsAsked(), (std::vector<std::string> { "0" }));
    EXPECT_FALSE(noNetwork->superview());
    EXPECT_TRUE(driver.sees("2016年3月"));
}
