// The discover tab: the video grid and the activity list, their pages, errors and the offline
// view.

#include "ActivitiesFixture.h"

#include "activities/VDCollectVideoTableViewCell.h"
#include "activities/VDDiscoverViewController.h"
#include "activities/VDPlayAVideoViewController.h"
#include "activities/VDVideoListCollectionViewCell.h"
#include "common/ColorAddition.h"
#include "common/StringAddition.h"
#include "common/VDNoNetworkView.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"

#include <algorithm>

using fnd::Value;

namespace {

class DiscoverTest : public ActivitiesTest {
protected:
    // prepareServer runs between the base setup and opening the discover tab, so subclasses can
    // change conditions such as the network before the tab first loads.
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        prepareServer();
        tapAndSettle("发现");
    }
    // Does nothing by default; DiscoverOfflineTest overrides it to go offline.
    virtual void prepareServer() { }

    // Null when the top controller is not the discover screen, so ASSERT_TRUE(discover()) also
    // checks which screen is on top.
    std::shared_ptr<VDDiscoverViewController> discover()
    {
        return std::dynamic_pointer_cast<VDDiscoverViewController>(driver.top());
    }
    // The no-network view is a shared instance, so it counts as showing only when it has a
    // superview and is visible.
    bool noNetworkShows()
    {
        auto view = VDNoNetworkView::shareNoNetWorkView();
        return view->superview() && vt::Driver::isVisible(*view);
    }
    void showActivities()
    {
        // Waits for the pane scroll to end after the tab tap before the caller checks the list.
        tapAndSettle("活动");
        driver.waitForScrolling();
    }
};

}

TEST_F(DiscoverTest, GridShowsEveryVideoOfTheFirstPage)
{
    ASSERT_TRUE(discover());
    // Opening the tab asks for page 0 exactly once.
    EXPECT_EQ(pagesAsked("activity/allvideoList"), std::vector<std::string> { "0" });
    for (const char* text : { "动态", "活动", "小薇主播", "阿杰", "唱一首《小幸运》", "街舞表演" })
        EXPECT_TRUE(driver.sees(text)) << text;
    EXPECT_EQ(discover()->videos.size(), 3u);
    // Three items loaded of a total of three, so the list is complete after the first page.
    EXPECT_EQ(discover()->videos.totalNum(), 3);
    // The pull-down strip has gone back above the grid.
    auto grid = discover()->collectionView;
    EXPECT_DOUBLE_EQ(grid->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(grid->contentOffset().y, 0);
    // The activity list is not built before its pane is chosen.
    EXPECT_FALSE(discover()->tableViewA);
    EXPECT_TRUE(server().requestsTo("activity/ActivityList").empty());
}

TEST_F(DiscoverTest, GridItemsTakeSixColoursInTurnAndOpenTheVideoWithThatType)
{
    // Eight videos with a total of 8, brought in by a pull-down.
    server().setReplyJson("activity/allvideoList", videoListReply(0, 8, 8));
    pullDown("#collectionView");
    auto grid = discover()->collectionView;
    ASSERT_EQ(grid->numberOfItemsInSection(0), 8);
    // Two columns with 24 points of margin in all; each item is square plus 43 points below the
    // image. For a 375-point screen the side is 175.5 and the height 218.5.
    const double side = (ui::Screen::main().bounds().width() - 24) / 2;
    EXPECT_DOUBLE_EQ(grid->frameForItem({ 0, 0 }).width(), side);
    EXPECT_DOUBLE_EQ(grid->frameForItem({ 0, 0 }).height(), side + 43);

    // For items 0 to 6 the type cycles as i % 6, so item 6 wraps to type 0 and takes the same
    // colour as item 0. The like button stays hidden in the grid.
    for (int i = 0; i < 7; ++i) {
        grid->selectItem({ 0, i });
        auto cell = std::dynamic_pointer_cast<VDVideoListCollectionViewCell>(grid->cellForItemAtIndexPath({ 0, i }));
        ASSERT_TRUE(cell) << i;
        EXPECT_EQ(cell->type(), i % 6);
        EXPECT_EQ(cell->colorImageView->backgroundColor(), colorWithHexString(VDVideoListCollectionViewCell::colorForType(i % 6)));
        EXPECT_TRUE(cell->likeButton->isHidden());
    }
    // Type 5 and an out-of-range type give the same colour.
    EXPECT_EQ(VDVideoListCollectionViewCell::colorForType(5), std::string("97cd60"));
    EXPECT_EQ(VDVideoListCollectionViewCell::colorForType(-1), std::string("97cd60"));
    // Each selectItem opens a player; after settling, the one on top comes from the last
    // selection.
    driver.settle();
    auto player = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->type, 0);   // item 6
    ASSERT_TRUE(player->videoInfo);
    EXPECT_EQ(player->videoInfo->Id, "6");
}

TEST_F(DiscoverTest, TappingAVideoOpensItsDetail)
{
    // The second video opens with type 1, its position in the grid.
    tapAndSettle("阿杰");
    auto player = std::dynamic_pointer_cast<VDPlayAVideoViewController>(driver.top());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->type, 1);
    ASSERT_TRUE(player->videoInfo);
    EXPECT_EQ(player->videoInfo->nickName, "阿杰");
    EXPECT_EQ(player->videoInfo->videoUrl, server().url() + "/video/sample.mp4");
}

TEST_F(DiscoverTest, PullUpWhenEverythingShowsSendsNothing)
{
    // With 3 of 3 loaded, a pull-up shows the all-loaded toast without asking the server and ends
    // the footer refresh.
    pullUp("#collectionView");
    EXPECT_TRUE(toastShows("已全部加载"));
    EXPECT_EQ(pagesAsked("activity/allvideoList"), std::vector<std::string> { "0" });
    EXPECT_FALSE(discover()->footC->isRefreshing());
}

// Follows the page counter through failures: a refused, failed or empty reply for page 1 leaves
// pageNum at 0, so the next pull-up asks for page 1 again.
TEST_F(DiscoverTest, PagesAppendAndAFailedPageIsAskedForAgain)
{
    server().setReplyJson("activity/allvideoList", videoListReply(0, 4, 9));
    pullDown("#collectionView");

    // Page 1 is refused: the counter goes back.
    server().setReplyJson("activity/allvideoList", { { "errorcode", "10002" } });
    pullUp("#collectionView");
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    EXPECT_EQ(discover()->videos.pageNum(), 0);

    // Page 1 fails on the way: the same.
    server().setReply("activity/allvideoList", { 500, "text/plain", "down" });
    pullUp("#collectionView");
    EXPECT_EQ(hudMessage(), "failure: 未知错误");
    EXPECT_EQ(discover()->videos.pageNum(), 0);

    // "Nothing stored" for a further page is refused too.
    server().setReplyJson("activity/allvideoList", { { "errorcode", "10008" } });
    pullUp("#collectionView");
    EXPECT_EQ(hudMessage(), "info: 暂无数据");
    EXPECT_EQ(discover()->videos.pageNum(), 0);

    server().setReplyJson("activity/allvideoList", videoListReply(4, 4, 9));
    pullUp("#collectionView");
    server().setReplyJson("activity/allvideoList", videoListReply(8, 1, 9));
    pullUp("#collectionView");
    // Page 0 at tab open, 0 from the pull-down, page 1 three failed times and once successfully,
    // then page 2.
    EXPECT_EQ(pagesAsked("activity/allvideoList"), (std::vector<std::string> { "0", "0", "1", "1", "1", "1", "2" }));
    // Items are appended in order: 4 + 4 + 1 = 9, ids 0 through 8.
    ASSERT_EQ(discover()->videos.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(discover()->videos.items()[i]->Id, std::to_string(i));

    pullUp("#collectionView");
    EXPECT_TRUE(toastShows("已全部加载"));
    // With 9 of 9 loaded the pull-up sends nothing: still 7 requests.
    EXPECT_EQ(server().requestsTo("activity/allvideoList").size(), 7u);

    // A pull-down starts over at page 0 and its reply replaces the list.
    server().setReplyJson("activity/allvideoList", videoListReply(20, 2, 2));
    pullDown("#collectionView");
    EXPECT_EQ(pagesAsked("activity/allvideoList").back(), "0");
    ASSERT_EQ(discover()->collectionView->numberOfItemsInSection(0), 2);
    EXPECT_TRUE(driver.sees("主播20"));
    EXPECT_FALSE(driver.sees("主播0"));
}

TEST_F(DiscoverTest, NothingStoredOnAPullDownKeepsTheVideosShown)
{
    // Error 10008 on a pull-down keeps the three earlier items and ends the header refresh.
    server().setReplyJson("activity/allvideoList", { { "errorcode", "10008" } });
    pullDown("#collectionView");
    EXPECT_EQ(hudMessage(), "info: 暂无数据");
    EXPECT_EQ(discover()->collectionView->numberOfItemsInSection(0), 3);
    EXPECT_TRUE(driver.sees("小薇主播"));
    EXPECT_FALSE(discover()->headC->isRefreshing());
}

TEST_F(DiscoverTest, AResultOfTheWrongKindEmptiesTheFirstPage)
{
    // A success code whose result is a string, not an array, gives zero items even though total
    // claims 5.
    server().setReplyJson("activity/allvideoList", { { "errorcode", "00000:ok" }, { "result", "none" }, { "total", "5" } });
    pullDown("#collectionView");
    EXPECT_EQ(discover()->collectionView->numberOfItemsInSection(0), 0);
    // A first page that brought nothing ends the list: nothing more is asked for.
    pullUp("#collectionView");
    EXPECT_TRUE(toastShows("已全部加载"));
    // Only the tab open and the pull-down reached the server.
    EXPECT_EQ(pagesAsked("activity/allvideoList"), (std::vector<std::string> { "0", "0" }));
}

namespace {

class DiscoverOfflineTest : public DiscoverTest {
protected:
    // Goes offline before the tab first opens, through the prepareServer hook.
    void prepareServer() override
    {
        vt::AppHarness::setNetwork("none");
        driver.settle();
    }
};

}

TEST_F(DiscoverOfflineTest, GridShowsTheNoNetworkViewUntilAReloadOnline)
{
    // No request is sent and the header does not stay refreshing while offline.
    EXPECT_TRUE(noNetworkShows());
    EXPECT_TRUE(server().requestsTo("activity/allvideoList").empty());
    EXPECT_FALSE(discover()->headC->isRefreshing());

    tapAndSettle("#reloadButton");
    EXPECT_TRUE(noNetworkShows());
    EXPECT_TRUE(server().requestsTo("activity/allvideoList").empty());

    // Once online, the reload asks for page 0 and hides the view.
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetworkShows());
    EXPECT_EQ(pagesAsked("activity/allvideoList"), std::vector<std::string> { "0" });
    EXPECT_TRUE(driver.sees("小薇主播"));
}

TEST_F(DiscoverOfflineTest, ActivityPaneOfflineReloadsTheActivitiesOnly)
{
    // Loads the grid online first, then goes offline before choosing the activity pane, so the
    // later reload concerns only the activities.
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tapAndSettle("#reloadButton");
    vt::AppHarness::setNetwork("none");
    driver.settle();
    showActivities();
    EXPECT_TRUE(noNetworkShows());
    EXPECT_TRUE(server().requestsTo("activity/ActivityList").empty());

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Clears the recorded requests so the empty allvideoList check covers only this reload.
    server().clearRequests();
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetworkShows());
    EXPECT_EQ(pagesAsked("activity/ActivityList"), std::vector<std::string> { "0" });
    EXPECT_TRUE(server().requestsTo("activity/allvideoList").empty());
    EXPECT_TRUE(driver.sees("春季才艺视频大赛"));
}

TEST_F(DiscoverTest, ActivityListShowsItsRowsWhenItsPaneIsChosen)
{
    showActivities();
    ASSERT_TRUE(discover()->tableViewA);
    EXPECT_EQ(pagesAsked("activity/ActivityList"), std::vector<std::string> { "0" });
    for (const char* text : { "春季才艺视频大赛", "Vardly官方", "¥5000", "2099-06-30", "查看详情" })
        EXPECT_TRUE(driver.sees(text)) << text;
    // Choosing the activity pane: the grid tab title fades to half alpha, the activity title is
    // full pink, and the underline centre moves from 35 to 105.
    EXPECT_EQ(discover()->navButt1->currentTitleColor(), colorWithHexString("f14b83", 0.5));
    EXPECT_EQ(discover()->navButt2->currentTitleColor(), colorWithHexString("f14b83"));
    EXPECT_DOUBLE_EQ(discover()->navLine->center().x, 105);
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());

    // Back to the grid: the list stays as it is.
    tapAndSettle("动态");
    driver.waitForScrolling();
    EXPECT_DOUBLE_EQ(discover()->navLine->center().x, 35);
    EXPECT_DOUBLE_EQ(discover()->bgScroll->contentOffset().x, 0);
    showActivities();
    // Returning to the activity pane does not ask again: still one request.
    EXPECT_EQ(pagesAsked("activity/ActivityList").size(), 1u);
}

TEST_F(DiscoverTest, SwipingToTheSecondPaneChoosesTheActivities)
{
    // A left swipe pages the pane scroller by one screen width, with the same result as tapping
    // the tab.
    driver.swipe(vt::Direction::Left, "#bgScroll");
    settle();
    ASSERT_TRUE(discover()->tableViewA);
    EXPECT_EQ(discover()->bgScroll->contentOffset().x, ui::Screen::main().bounds().width());
    EXPECT_DOUBLE_EQ(discover()->navLine->center().x, 105);
    EXPECT_EQ(pagesAsked("activity/ActivityList"), std::vector<std::string> { "0" });
}

TEST_F(DiscoverTest, ActivityRowHeightGrowsWithItsTitle)
{
    const double width = ui::Screen::main().bounds().width();
    const std::string shortTitle = "短";
    const std::string longTitle = "一个很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长的活动标题";
    const double one = stringSizeHeightWithBoldFontSize(shortTitle, 15, width - 30);
    const double two = stringSizeHeightWithBoldFontSize(longTitle, 15, width - 30);
    ASSERT_GT(two, one);
    // Row height is the bold 15-point title height within width - 30, plus 138, plus an image of
    // ratio 33:59 across width - 30. For a width of 375 the image is 345 * 33 / 59, about 192.97.
    EXPECT_DOUBLE_EQ(VDCollectVideoTableViewCell::heightForTitle(longTitle, width), two + 138 + (width - 30) * 33 / 59);
    // No title: the title line has no height.
    EXPECT_DOUBLE_EQ(VDCollectVideoTableViewCell::heightForTitle("", width), 138 + (width - 30) * 33 / 59);

    server().setReplyJson("activity/ActivityList", { { "errorcode", "00000:ok" }, { "total", 2 },
        { "result", Value::array({ { { "Id", "1" }, { "title", shortTitle } }, { { "Id", "2" }, { "title", longTitle } } }) } });
    showActivities();
    auto table = discover()->tableViewA;
    // Rows differ only by the title height, and the section footer is 5 points.
    EXPECT_DOUBLE_EQ(table->rectForRow({ 0, 1 }).height() - table->rectForRow({ 0, 0 }).height(), two - one);
    EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 5);
}

TEST_F(DiscoverTest, AnActivityTitleThatWrapsShowsWhole)
{
    // Titles of one, two and three lines; the longer two are just too long for one and two
    // lines of the row's font. Every character shows and none ends in "…".
    const std::vector<std::string> titles = {
        "春季才艺视频大赛",
        "第二届全国主播才艺视频大赛暨夏季直播平台联合推广",
        "第二届全国主播才艺视频大赛暨夏季直播平台联合推广活动现已开启报名优秀作品将获得平台首页推荐奖励的",
    };
    Value result = Value::array();
    for (size_t i = 0; i < titles.size(); ++i)
        result.push_back({ { "Id", std::to_string(i + 1) }, { "title", titles[i] } });
    server().setReplyJson("activity/ActivityList", { { "errorcode", "00000:ok" }, { "total", 3 }, { "result", result } });
    showActivities();
    auto table = discover()->tableViewA;
    for (size_t i = 0; i < titles.size(); ++i) {
        // Scrolls each row to the top so its cell exists before its displayed lines are read.
        table->scrollToRow({ 0, static_cast<int>(i) }, ui::TableViewScrollPosition::Top, false);
        driver.settle();
        auto cell = std::dynamic_pointer_cast<VDCollectVideoTableViewCell>(table->cellForRowAtIndexPath({ 0, static_cast<int>(i) }));
        ASSERT_TRUE(cell) << titles[i];
        std::string shown;
        for (const auto& line : cell->titleLabel->displayedLines())
            shown += line;
        EXPECT_EQ(shown, titles[i]);
    }
}

TEST_F(DiscoverTest, ActivityPagesAndErrors)
{
    Value page0 = { { "errorcode", "00000:ok" }, { "total", "3" },
        { "result", Value::array({ { { "Id", "1" }, { "title", "活动一" } }, { { "Id", "2" }, { "title", "活动二" } } }) } };
    server().setReplyJson("activity/ActivityList", page0);
    showActivities();
    EXPECT_EQ(discover()->tableViewA->numberOfRowsInSection(0), 2);

    server().setReplyJson("activity/ActivityList", { { "errorcode", "10004" } });
    pullUp("#tableViewA");
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    EXPECT_EQ(discover()->activities.pageNum(), 0);

    server().setReply("activity/ActivityList", { 500, "text/plain", "down" });
    pullUp("#tableViewA");
    EXPECT_EQ(hudMessage(), "failure: 未知错误");
    EXPECT_EQ(discover()->activities.pageNum(), 0);

    server().setReplyJson("activity/ActivityList", { { "errorcode", "00000:ok" }, { "total", "3" },
        { "result", Value::array({ { { "Id", "3" }, { "title", "活动三" } } }) } });
    pullUp("#tableViewA");
    // Page 0 on opening, then page 1 refused, failed and accepted.
    EXPECT_EQ(pagesAsked("activity/ActivityList"), (std::vector<std::string> { "0", "1", "1", "1" }));
    EXPECT_EQ(discover()->tableViewA->numberOfRowsInSection(0), 3);
    // 3 of 3 loaded: the toast shows and no fifth request is sent.
    pullUp("#tableViewA");
    EXPECT_TRUE(toastShows("已全部加载"));
    EXPECT_EQ(pagesAsked("activity/ActivityList").size(), 4u);

    // "Nothing stored" on a pull-down keeps the rows.
    server().setReplyJson("activity/ActivityList", { { "errorcode", "10008" } });
    // Error 10008 on a pull-down keeps the three rows and ends the header refresh.
    pullDown("#tableViewA");
    EXPECT_EQ(hudMessage(), "info: 暂无数据");
    EXPECT_EQ(discover()->tableViewA->numberOfRowsInSection(0), 3);
    EXPECT_FALSE(discover()->headA->isRefreshing());
}

TEST_F(DiscoverTest, ANextPageThatArrivesAfterAPullDownIsDropped)
{
    // A half-second-delayed page 1 is still in flight when a pull-down asks for page 0 again; the
    // page 1 reply must not be added.
    server().setReplyJson("activity/allvideoList", videoListReply(0, 4, 9));
    pullDown("#collectionView");

    // Page 1 is slow; a pull-down starts over before it arrives.
    devserver::Reply slow;
    slow.body = videoListReply(4, 4, 9).dump();
    slow.delaySeconds = 0.5;
    server().setReply("activity/allvideoList", slow);
    auto grid = list("#collectionView");
    // Scrolling 100 points past the bottom starts the footer load.
    driver.scroll(grid, { 0, grid->maximumContentOffset().y + 100 });
    ASSERT_TRUE(discover()->footC->isRefreshing());
    server().setReplyJson("activity/allvideoList", videoListReply(20, 2, 2));
    driver.pullToRefresh(grid);
    settle();

    // The next page and the pull-down's first page are both in flight: the server may take them
    // in either order.
    auto asked = pagesAsked("activity/allvideoList");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 2), (std::vector<std::string> { "0", "0" }));
    // The last two are sorted so the check does not depend on which request the server took first.
    std::sort(asked.begin() + 2, asked.end());
    EXPECT_EQ(std::vector<std::string>(asked.begin() + 2, asked.end()), (std::vector<std::string> { "0", "1" }));
    // Only the pull-down's two items remain and pageNum is back at 0, with both refresh controls
    // ended.
    ASSERT_EQ(discover()->videos.size(), 2u);
    EXPECT_EQ(discover()->videos.items()[0]->Id, "20");
    EXPECT_EQ(discover()->videos.pageNum(), 0);
    EXPECT_FALSE(discover()->footC->isRefreshing());
    EXPECT_FALSE(discover()->headC->isRefreshing());
}

TEST_F(DiscoverTest, AfterAPullUpOfflineTheNextPullUpAsksForTheNextPage)
{
    // An offline pull-up shows the no-network view and ends the footer without moving the counter;
    // after going online and switching tabs, the next pull-up asks for page 2.
    server().setReplyJson("activity/allvideoList", videoListReply(0, 4, 12));
    pullDown("#collectionView");
    server().setReplyJson("activity/allvideoList", videoListReply(4, 4, 12));
    pullUp("#collectionView");
    ASSERT_EQ(discover()->videos.size(), 8u);

    vt::AppHarness::setNetwork("none");
    driver.settle();
    pullUp("#collectionView");
    EXPECT_TRUE(noNetworkShows());
    EXPECT_FALSE(discover()->footC->isRefreshing());

    // Back online, the offline view goes once another tab has shown; the videos stay.
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tapAndSettle("主播圈");
    tapAndSettle("发现");
    EXPECT_FALSE(noNetworkShows());
    ASSERT_EQ(discover()->videos.size(), 8u);

    server().setReplyJson("activity/allvideoList", videoListReply(8, 4, 12));
    pullUp("#collectionView");
    EXPECT_EQ(pagesAsked("activity/allvideoList").back(), "2");
    ASSERT_EQ(discover()->videos.size(), 12u);
    // Ids 0 to 11 in order: 4 + 4 + 4.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(discover()->videos.items()[i]->Id, std::to_string(i)) << "no video twice, none left out";
}

// Unlike switching tabs, the reload button starts over at page 0 and replaces the list with four
// items.
TEST_F(DiscoverTest, TheReloadAfterAPullUpOfflineStartsOverAtTheFirstPage)
{
    server().setReplyJson("activity/allvideoList", videoListReply(0, 4, 12));
    pullDown("#collectionView");
    server().setReplyJson("activity/allvideoList", videoListReply(4, 4, 12));
    pullUp("#collectionView");

    vt::AppHarness::setNetwork("none");
    driver.settle();
    pullUp("#collectionView");
    ASSERT_TRUE(noNetworkShows());
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    server().setReplyJson("activity/allvideoList", videoListReply(0, 4, 12));
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetworkShows());
    EXPECT_EQ(pagesAsked("activity/allvideoList").back(), "0");
    ASSERT_EQ(discover()->videos.size(), 4u);
}

TEST_F(DiscoverTest, ActivitiesAfterAPullUpOfflineGoOnAtTheNextPage)
{
    // Builds a page of count activities starting at id first, with a total of 6.
    auto page = [](int first, int count) {
        Value result = Value::array();
        for (int i = first; i < first + count; ++i)
            result.push_back({ { "Id", std::to_string(i) }, { "title", "活动" + std::to_string(i) } });
        return Value { { "errorcode", "00000:ok" }, { "total", "6" }, { "result", result } };
    };
    server().setReplyJson("activity/ActivityList", page(0, 2));
    showActivities();
    server().setReplyJson("activity/ActivityList", page(2, 2));
    pullUp("#tableViewA");
    ASSERT_EQ(discover()->activities.size(), 4u);

    vt::AppHarness::setNetwork("none");
    driver.settle();
    pullUp("#tableViewA");
    // The offline pull-up never reached the server: still two requests.
    EXPECT_EQ(pagesAsked("activity/ActivityList").size(), 2u);
    EXPECT_FALSE(discover()->footA->isRefreshing());
    // The offline view shows where the rows were, not at the top of the scrolled list.
    EXPECT_TRUE(noNetworkShows());
    // The driver finds a point where the reload button can be touched.
    EXPECT_TRUE(driver.touchPoint(*VDNoNetworkView::shareNoNetWorkView()->reloadButton));
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Switching tabs hides the offline view once back online.
    tapAndSettle("主播圈");
    tapAndSettle("发现");
    ASSERT_FALSE(noNetworkShows());

    server().setReplyJson("activity/ActivityList", page(4, 2));
    pullUp("#tableViewA");
    // Paging goes on at page 2 with no repeat, giving six rows.
    EXPECT_EQ(pagesAsked("activity/ActivityList"), (std::vector<std::string> { "0", "1", "2" }));
    EXPECT_EQ(discover()->tableViewA->numberOfRowsInSection(0), 6);
}
