// The entries of one activity: cards, pages, errors and offline.

#include "ActivitiesFixture.h"

#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDShowAVideoTableViewCell.h"
#include "activities/VDShowAllVideosViewController.h"
#include "common/VDNoNetworkView.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

using fnd::Value;

namespace {

// SetUp goes to the discover tab, clears recorded requests, lets a subclass set replies and only
// then pushes the entries screen for activity "1", so its first page request meets those replies.
class EntriesTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        tapAndSettle("发现");
        // Clearing here keeps the requests made on the way to the tab out of the counts.
        server().clearRequests();
        prepareServer();
        auto screen = std::make_shared<VDShowAllVideosViewController>();
        screen->activityID = "1";
        screen->activityTitle = "春季才艺视频大赛";
        driver.top()->navigationController()->pushViewController(screen, true);
        settle();
    }
    // The base fixture keeps the default replies.
    virtual void prepareServer() { }

    std::shared_ptr<VDShowAllVideosViewController> entries()
    {
        return std::dynamic_pointer_cast<VDShowAllVideosViewController>(driver.top());
    }
    std::vector<std::string> actIds()
    {
        std::vector<std::string> ids;
        for (auto& request : server().requestsTo("activity/VideoList"))
            ids.push_back(request.params.count("actId") ? request.params.at("actId") : "-");
        return ids;
    }
};

class EntriesPagesTest : public EntriesTest {
protected:
    // A first page of two entries, so pulling up asks for the next page.
    void prepareServer() override { server().setReplyJson("activity/VideoList", videoListReply(0, 2, 5)); }
};

}

TEST_F(EntriesTest, ThreeEntriesShowAsCardsWithTheActivityAsHashtag)
{
    ASSERT_TRUE(entries());
    EXPECT_EQ(entries()->title(), "已报名");
    EXPECT_EQ(pagesAsked("activity/VideoList"), std::vector<std::string> { "0" });
    EXPECT_EQ(actIds(), std::vector<std::string> { "1" });
    auto table = entries()->tableView;
    ASSERT_EQ(table->numberOfSections(), 3);
    const double width = ui::Screen::main().bounds().width();
    for (int section = 0; section < 3; ++section) {
        // Each entry is its own section; its card is as tall as the screen width plus 95 points.
        EXPECT_DOUBLE_EQ(table->rectForRow({ section, 0 }).height(), width + 95) << section;
        EXPECT_DOUBLE_EQ(table->rectForHeaderInSection(section).height(), 6) << section;
        // Only the last section has a 5-point footer; the others use 0.1.
        EXPECT_DOUBLE_EQ(table->rectForFooterInSection(section).height(), section == 2 ? 5 : 0.1) << section;
    }
    EXPECT_TRUE(driver.sees("小薇主播"));
    EXPECT_TRUE(driver.sees("2016-03-01 20:11"));
    EXPECT_TRUE(driver.sees("#春季才艺视频大赛#"));
    auto cell = std::dynamic_pointer_cast<VDShowAVideoTableViewCell>(table->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->sourceLabel->text(), "#春季才艺视频大赛#");   // not the video's own title

    pullUp("#tableView");
    // The default first page is all there is: pulling up toasts and sends no further request.
    EXPECT_TRUE(toastShows("已全部加载"));
    EXPECT_EQ(server().requestsTo("activity/VideoList").size(), 1u);
}

TEST_F(EntriesTest, ThePlayControlOpensTheVideo)
{
    tapAndSettle("#controlButton");
    auto player = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    ASSERT_TRUE(player);
    // type 0 and the entry's Id "1" are handed to the player screen.
    EXPECT_EQ(player->type, 0);
    ASSERT_TRUE(player->videoInfo);
    EXPECT_EQ(player->videoInfo->Id, "1");
}

TEST_F(EntriesPagesTest, RefusedPagesAreAskedForAgainAndNothingStoredEndsTheList)
{
    ASSERT_EQ(entries()->tableView->numberOfSections(), 2);

    server().setReplyJson("activity/VideoList", { { "errorcode", "10002" } });
    pullUp("#tableView");
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    // After a refusal the page count stays at 0, so the next pull asks for page 1 again.
    EXPECT_EQ(entries()->entries.pageNum(), 0);

    server().setReply("activity/VideoList", { 500, "text/plain", "down" });
    pullUp("#tableView");
    EXPECT_EQ(hudMessage(), "failure: 网络异常");
    EXPECT_EQ(entries()->entries.pageNum(), 0);

    server().setReplyJson("activity/VideoList", videoListReply(2, 2, 5));
    pullUp("#tableView");
    EXPECT_EQ(entries()->tableView->numberOfSections(), 4);

    // "Nothing stored" ends the controls and the list: the page is not asked for again, and no
    // page past it either.
    server().setReplyJson("activity/VideoList", { { "errorcode", "10008" } });
    pullUp("#tableView");
    // "Nothing stored" for page 2 leaves the count at 1, stops the footer and shows no HUD
    // message.
    EXPECT_EQ(entries()->entries.pageNum(), 1);
    EXPECT_FALSE(entries()->foot->isRefreshing());
    EXPECT_EQ(hudMessage(), "");
    EXPECT_EQ(entries()->tableView->numberOfSections(), 4);
    pullUp("#tableView");
    EXPECT_TRUE(toastShows("已全部加载"));

    // Page 0 on open; page 1 refused, failed, then loaded; page 2 answered "nothing stored"; the
    // last pull sends nothing.
    EXPECT_EQ(pagesAsked("activity/VideoList"), (std::vector<std::string> { "0", "1", "1", "1", "2" }));

    // The ok reply's rows show, and its controls stop, half a second after it arrived.
    server().setReplyJson("activity/VideoList", videoListReply(0, 1, 1));
    driver.pullToRefresh(entries()->tableView);
    driver.settle();
    EXPECT_EQ(entries()->tableView->numberOfSections(), 4);
    // Right after the reply the old four sections stay and the header still spins; half a second
    // later the single new entry replaces them.
    EXPECT_TRUE(entries()->head->isRefreshing());
    driver.advance(0.5);
    EXPECT_FALSE(entries()->head->isRefreshing());
    EXPECT_EQ(entries()->tableView->numberOfSections(), 1);
}

// Offline, a pull up shows the shared no-network view instead of asking; once back online its
// reload button hides it and asks for page 0 again.
TEST_F(EntriesPagesTest, OfflineWhilePullingUpShowsTheNoNetworkView)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    pullUp("#tableView");
    auto noNetwork = VDNoNetworkView::shareNoNetWorkView();
    EXPECT_TRUE(noNetwork->superview() && vt::Driver::isVisible(*noNetwork));
    EXPECT_EQ(entries()->entries.pageNum(), 0);
    EXPECT_FALSE(entries()->foot->isRefreshing());
    EXPECT_EQ(server().requestsTo("activity/VideoList").size(), 1u);

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetwork->superview());
    EXPECT_EQ(pagesAsked("activity/VideoList"), (std::vector<std::string> { "0", "0" }));
}

TEST_F(EntriesTest, AnActivityIdentifierCannotAddQueryMembers)
{
    server().clearRequests();
    auto screen = std::make_shared<VDShowAllVideosViewController>();
    screen->activityID = "1&num=9";
    driver.top()->navigationController()->pushViewController(screen, true);
    settle();
    auto requests = server().requestsTo("activity/VideoList");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params.at("actId"), "1&num=9");
    // The whole identifier travels as the actId value, and num keeps its own value of "0".
    EXPECT_EQ(requests[0].params.at("num"), "0");
}
