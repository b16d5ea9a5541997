/*
 * Tests for the My Live screen. Each test stubs the fake server's reply to platform/MyLive, opens
 * a fresh VDMyLiveViewController and reads the table back as each row's type label. The tests then
 * check the requests sent, the HUD message, alerts and navigation. Removal tests call
 * deleteAPlatformRequestWithTag directly, or through an alert whose delegate is the screen. The
 * ids helper reads the controller's own list, so the model and the rows can be compared.
 */
#include "SignedInFixture.h"

#include "common/VDNoNetworkView.h"
#include "platforms/VDMyLiveDetailViewController.h"
#include "platforms/VDMyLiveViewController.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <set>

namespace {

class MyLiveTest : public SignedInTest {
protected:
    std::shared_ptr<VDMyLiveViewController> openMyLive() { return open(std::make_shared<VDMyLiveViewController>()); }
    // Null when the screen built no table at all; the failed-request case relies on this.
    std::shared_ptr<ui::TableView> table() { return driver.findAs<ui::TableView>("#tableView"); }
    // What the rows say, in order.
    std::vector<std::string> rowTypes()
    {
        std::vector<std::string> types;
        auto list = table();
        // With no table, the result is empty, so comparisons fail with a readable difference
        // instead of crashing.
        if (!list)
            return types;
        for (int row = 0; row < list->numberOfRowsInSection(0); ++row) {
            // Any row that is not a platform cell, such as the empty-state row, reads as "empty".
            auto cell = std::dynamic_pointer_cast<VDPlatformTableViewCell>(list->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
            types.push_back(cell ? cell->typeLabel->text() : "empty");
        }
        return types;
    }
    static fnd::Value platform(const std::string& id, fnd::Value type)
    {
        // Every record has state "2" and an empty image URL, and its name is a fixed prefix
        // followed by the id.
        return { { "platformId", id }, { "plataName", "平台" + id }, { "type", std::move(type) }, { "state", "2" },
                 { "imageUrl", "" } };
    }
    static fnd::Value platforms(std::initializer_list<std::pair<const char*, const char*>> list)
    {
        // Records keep the given order: {{"4","pc"},{"1","mobile"}} gives two records, "4" first.
        fnd::Value out = fnd::Value::array();
        for (auto& [id, type] : list)
            out.push_back(platform(id, type));
        return out;
    }
    std::vector<std::string> ids(const VDMyLiveViewController& screen)
    {
        std::vector<std::string> out;
        for (auto& platform : screen.platforms())
            out.push_back(platform->platformId.value_or(""));
        return out;
    }
};

}

TEST_F(MyLiveTest, ListsThePlatformsWithTheirTypesAndOpensTheirRecords)
{
    // The fourth record has an empty type, yet it shows the same label as "game".
    server().setReplyJson("platform/MyLive", okReply(platforms({ { "4", "pc" }, { "1", "mobile" }, { "5", "game" }, { "7", "" } })));
    auto screen = openMyLive();
    EXPECT_EQ(screen->title(), "我的直播");
    EXPECT_EQ(lastParams("platform/MyLive")["uId"], uid);
    EXPECT_EQ(rowTypes(), (std::vector<std::string> { "电脑直播", "手机直播", "游戏直播", "游戏直播" }));
    // Each platform row is 103 points tall.
    EXPECT_EQ(table()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), 103);

    // Tapping the first row's label opens the records screen for platform "4", which asks
    // platform/myLiveIncome about it.
    driver.tap("电脑直播");
    settle();
    auto records = std::dynamic_pointer_cast<VDMyLiveDetailViewController>(driver.top());
    ASSERT_TRUE(records);
    EXPECT_EQ(records->platId, "4");
    EXPECT_EQ(lastParams("platform/myLiveIncome")["platId"], "4");

    // Coming back does not ask again.
    driver.back();
    settle();
    // A single request in total shows that reappearing does not reload.
    EXPECT_EQ(server().requestsTo("platform/MyLive").size(), 1u);
    EXPECT_FALSE(table()->indexPathForSelectedRow());
}

TEST_F(MyLiveTest, WithoutLivePlatformsOneFullHeightRowSaysSo)
{
    // An empty array, an object instead of an array and a refusal code all lead to the empty
    // state, with no failure message.
    const fnd::Value replies[] = { okReply(fnd::Value::array()), okReply(fnd::Value::object()), codeReply("10008") };
    for (const auto& reply : replies) {
        server().setReplyJson("platform/MyLive", reply);
        openMyLive();
        EXPECT_TRUE(driver.sees("亲，您还没有已开播的平台哦~")) << reply.dump();
        EXPECT_EQ(hudMessage(), "") << "nothing failed: " << reply.dump();
        EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
        // The single empty row fills the whole height of the table.
        EXPECT_EQ(table()->rectForRow(ui::IndexPath::forRow(0, 0)).height(), table()->frame().height());
        // The empty row opens nothing.
        driver.tap("亲，您还没有已开播的平台哦~");
        settle();
        EXPECT_EQ(driver.topClass(), "VDMyLiveViewController");
        driver.back();
        settle();
        // The HUD is cleared so that the next reply's hudMessage check starts fresh.
        outside::ProgressHUD::reset();
    }
}

// A refusal still builds the table, but an HTTP failure builds none; both report the same failure
// message.
TEST_F(MyLiveTest, AFailedLoadSaysSo)
{
    // Refused: the empty table is built all the same, and the host is told the list did not load.
    server().setReplyJson("platform/MyLive", codeReply("20001"));
    openMyLive();
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    EXPECT_TRUE(table());
    driver.back();
    settle();
    outside::ProgressHUD::reset();

    // The request failed: no list at all.
    server().setReply("platform/MyLive", { 500, "text/plain", "down" });
    openMyLive();
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    EXPECT_FALSE(table());
}

// While offline, no request is sent and the shared no-network view sits on the screen's view. The
// reload button asks exactly once after the network returns.
TEST_F(MyLiveTest, OfflineShowsTheNoNetworkViewUntilReloadFindsTheNetwork)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    auto screen = openMyLive();
    EXPECT_TRUE(server().requestsTo("platform/MyLive").empty());
    EXPECT_EQ(VDNoNetworkView::shareNoNetWorkView()->superview(), screen->view().get());

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    driver.tap("#reloadButton");
    settle();
    EXPECT_EQ(server().requestsTo("platform/MyLive").size(), 1u);
    // No reply is set in this test, so the single row comes from the fixture's reply.
    EXPECT_EQ(rowTypes(), (std::vector<std::string> { "电脑直播" }));
}

TEST_F(MyLiveTest, RemovalTakesOutThePlatformAskedAboutEvenAfterTheListChanged)
{
    server().setReplyJson("platform/MyLive", okReply(platforms({ { "4", "pc" }, { "1", "mobile" }, { "5", "game" } })));
    auto screen = openMyLive();

    // Rows 0 and 1 are asked about before either answer is back: the second answer must take
    // out "1", not whatever stands in row 1 after the first.
    server().setReply("platform/removePlatform", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})", 0 });
    // Both removals start before either reply is handled, so each must remember its own platform
    // id.
    screen->deleteAPlatformRequestWithTag(0);
    screen->deleteAPlatformRequestWithTag(1);
    driver.settle();
    auto sent = server().requestsTo("platform/removePlatform");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].params["uid"], uid);
    // A set is used because the order in which the two requests go out is not fixed.
    std::set<std::string> asked { sent[0].params["platid"], sent[1].params["platid"] };
    EXPECT_EQ(asked, (std::set<std::string> { "4", "1" }));
    EXPECT_EQ(ids(*screen), (std::vector<std::string> { "5" }));
    EXPECT_EQ(rowTypes(), (std::vector<std::string> { "游戏直播" }));

    // Removing the last ones leaves the empty state, never a missing row.
    screen->deleteAPlatformRequestWithTag(0);
    settle();
    EXPECT_TRUE(screen->platforms().empty());
    EXPECT_TRUE(driver.sees("亲，您还没有已开播的平台哦~"));

    // A refused removal changes nothing; offline the host is told.
    server().setReplyJson("platform/MyLive", okReply(platforms({ { "4", "pc" } })));
    // A fresh screen is needed because the previous one has no platforms left.
    screen = openMyLive();
    server().setReplyJson("platform/removePlatform", codeReply("20001"));
    screen->deleteAPlatformRequestWithTag(0);
    settle();
    EXPECT_EQ(ids(*screen), (std::vector<std::string> { "4" }));
    vt::AppHarness::setNetwork("none");
    driver.settle();
    // The count is taken first, so the offline attempt is shown to add no request.
    const size_t before = server().requestsTo("platform/removePlatform").size();
    screen->deleteAPlatformRequestWithTag(0);
    // The alert appears at once, without settling the run loop.
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.alerts()[0].title, "温馨提示！");
    EXPECT_EQ(driver.alerts()[0].message, "无可用网络，请检查后重试~");
    EXPECT_EQ(driver.alerts()[0].buttons, (std::vector<std::string> { "好的" }));
    EXPECT_EQ(server().requestsTo("platform/removePlatform").size(), before);
}

// The screen acts as the alert's delegate. The cancel button sends nothing, while the second
// button removes the row at the alert's tag: tag 1 removes "1" and leaves "4".
TEST_F(MyLiveTest, AnAlertAnsweredWithItsSecondButtonRemovesTheRowOfItsTag)
{
    server().setReplyJson("platform/MyLive", okReply(platforms({ { "4", "pc" }, { "1", "mobile" } })));
    auto screen = openMyLive();
    auto alert = std::make_shared<ui::AlertView>("提示", "删除？", screen, "取消", std::vector<std::string> { "删除" });
    alert->setTag(1);
    alert->show();
    driver.tapAlertButton("取消");
    settle();
    EXPECT_TRUE(server().requestsTo("platform/removePlatform").empty());

    alert = std::make_shared<ui::AlertView>("提示", "删除？", screen, "取消", std::vector<std::string> { "删除" });
    alert->setTag(1);
    alert->show();
    driver.tapAlertButton("删除");
    settle();
    EXPECT_EQ(lastParams("platform/removePlatform")["platid"], "1");
    EXPECT_EQ(ids(*screen), (std::vector<std::string> { "4" }));
}
