// The news tab: days loaded page by page from the top, the news pages, errors and offline.

#include "../activities/ActivitiesFixture.h"

#include "common/VDNoNetworkView.h"
#include "news/VDNewsInfoViewController.h"
#include "news/VDNewsViewController.h"
#include "news/VDZhuBoNewsTableViewCell.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

using fnd::Value;

namespace {

// A news list reply: one day per entry of `days` (its date), each with `perDay` items whose
// ids are "<date>-<n>".
Value newsReply(const std::vector<std::string>& days, int count, int perDay = 4)
{
    // Each day becomes an element whose own Id, imageUrl and title are empty and whose items sit
    // under dayNews. For example, day "03-05" with perDay 4 gives items 03-05-1 to 03-05-4. The
    // count goes out as a string.
    Value result = Value::array();
    for (const auto& day : days) {
        Value items = Value::array();
        for (int n = 1; n <= perDay; ++n)
            items.push_back({ { "Id", day + "-" + std::to_string(n) }, { "imageUrl", "" },
                { "title", day + " 第" + std::to_string(n) + "条" }, { "addTime", day } });
        result.push_back({ { "Id", "" }, { "addTime", day }, { "imageUrl", "" }, { "title", "" }, { "dayNews", items } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "count", std::to_string(count) } };
}

// Every test starts on the news tab. SetUp calls prepareServer before tapping the tab, so replies
// a subclass sets are already in place for the first page request.
class NewsTest : public ActivitiesTest {
protected:
    void SetUp() override
    {
        ActivitiesTest::SetUp();
        prepareServer();
        tapAndSettle("主播圈");
    }
    // Leaving the server's stock replies gives the two days 2016-03-02 and 2016-03-01 that the
    // first test expects.
    virtual void prepareServer() { }

    // Null whenever the top screen is not the news list, for example once an item's page is
    // pushed.
    std::shared_ptr<VDNewsViewController> news()
    {
        return std::dynamic_pointer_cast<VDNewsViewController>(driver.top());
    }
    // Dates of the loaded days in the order dataArr holds them; a day without addTime counts as an
    // empty string.
    std::vector<std::string> days()
    {
        std::vector<std::string> dates;
        for (auto& day : news()->dataArr)
            dates.push_back(day.addTime.value_or(""));
        return dates;
    }
    // Drags the list down past its top and lets go.
    void dragToTop()
    {
        driver.pullToRefresh(news()->tableView);
        settle();
    }
    bool noNetworkShows()
    {
        // The shared no-network view counts as showing only while it has a superview and is
        // visible.
        auto view = VDNoNetworkView::shareNoNetWorkView();
        return view->superview() && vt::Driver::isVisible(*view);
    }
};

class NewsPagesTest : public NewsTest {
protected:
    void prepareServer() override
    {
        // Three days with a count of 5 leave two days to load, so a second page of two completes
        // the list.
        server().setReplyJson("activity/NewList", newsReply({ "03-05", "03-04", "03-03" }, 5));
    }
};

}

TEST_F(NewsTest, FirstShowLoadsTheFirstPageAndEndsAtItsBottom)
{
    ASSERT_TRUE(news());
    EXPECT_EQ(news()->title(), "资讯");
    // The first show asks for page 0 only and leaves the spinner stopped.
    EXPECT_EQ(pagesAsked("activity/NewList"), std::vector<std::string> { "0" });
    EXPECT_EQ(days(), (std::vector<std::string> { "2016-03-02", "2016-03-01" }));
    ASSERT_EQ(news()->dataArr[0].newsArr.size(), 2u);
    EXPECT_EQ(news()->dataArr[0].newsArr[1].title, "直播间灯光布置技巧");

    auto table = news()->tableView;
    // The list starts scrolled to its bottom, because older days are added above. When the content
    // is shorter than the table, the bottom is clamped to 0.
    const double bottom = std::max(0.0, table->contentSize().height - table->bounds().height());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, bottom);
    EXPECT_FALSE(news()->activityView->isAnimating());
    EXPECT_TRUE(driver.sees("三月平台活动汇总"));
    EXPECT_TRUE(driver.sees("2016-03-01"));
    EXPECT_TRUE(driver.sees("主播圈"));   // the tab keeps its caption
}

TEST_F(NewsPagesTest, OlderDaysGoInAboveAndThenEverythingIsLoadedOnce)
{
    EXPECT_EQ(days(), (std::vector<std::string> { "03-05", "03-04", "03-03" }));
    auto table = news()->tableView;
    const double before = table->contentSize().height;
    const double firstDayTop = table->rectForSection(0).y();

    // A drag to the top asks for page 1, and its days go in front of the three already held.
    server().setReplyJson("activity/NewList", newsReply({ "03-02", "03-01" }, 5));
    dragToTop();
    EXPECT_EQ(pagesAsked("activity/NewList"), (std::vector<std::string> { "0", "1" }));
    EXPECT_EQ(days(), (std::vector<std::string> { "03-02", "03-01", "03-05", "03-04", "03-03" }));
    // The day that was first now stands 100 points below the top of the table.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - before - 100);
    // Worked example: if the two new days are 400 points tall, the offset becomes 300. The old
    // first day, now at firstDayTop plus 400 in the content, then shows at firstDayTop plus 100
    // from the visible top.
    EXPECT_NEAR(table->rectForSection(2).y() - table->contentOffset().y, 100 + firstDayTop, 1e-6);

    // Everything is loaded: the badge shows once, nothing is asked for again.
    dragToTop();
    dragToTop();
    // With five of five days held, both extra drags send no request. The activity view is dropped
    // rather than only stopped.
    EXPECT_EQ(server().requestsTo("activity/NewList").size(), 2u);
    EXPECT_FALSE(news()->activityView);
    int badges = 0;
    for (auto& subview : table->subviews())
        badges += subview->accessibilityIdentifier() == "allLoadedBadge";
    EXPECT_EQ(badges, 1);
}

TEST_F(NewsPagesTest, AFailedPageIsAskedForAgain)
{
    // A refused reply shows one toast, and a transport failure (the 500 below) shows another.
    // Neither adds days or advances the page.
    server().setReplyJson("activity/NewList", { { "errorcode", "10002" } });
    dragToTop();
    EXPECT_TRUE(toastShows("加载失败"));
    EXPECT_EQ(days().size(), 3u);

    server().setReply("activity/NewList", { 500, "text/plain", "down" });
    dragToTop();
    EXPECT_TRUE(toastShows("当前网络不稳定,加载失败"));
    EXPECT_FALSE(news()->activityView->isAnimating());

    server().setReplyJson("activity/NewList", newsReply({ "03-02", "03-01" }, 5));
    dragToTop();
    // Pages 0, 1, 1, 1: both failures left the next page at 1, and the third try adds the two
    // days.
    EXPECT_EQ(pagesAsked("activity/NewList"), (std::vector<std::string> { "0", "1", "1", "1" }));
    EXPECT_EQ(days().size(), 5u);
}

TEST_F(NewsPagesTest, ADragEndingFarFromTheTopLoadsNothing)
{
    auto table = news()->tableView;
    // Makes sure the table can scroll 100 points. A drag ending there is not a pull past the top,
    // so no page 1 is asked for.
    ASSERT_GT(table->maximumContentOffset().y, 100);
    driver.scroll(table, { 0, 100 });
    settle();
    EXPECT_EQ(server().requestsTo("activity/NewList").size(), 1u);
}

namespace {

class NewsFirstPageFailsTest : public NewsTest {
protected:
    // Every first-page request is refused, so the list starts empty.
    void prepareServer() override { server().setReplyJson("activity/NewList", { { "errorcode", "10002" } }); }
};

}

TEST_F(NewsFirstPageFailsTest, AnEmptyListAlwaysAsksForTheFirstPage)
{
    EXPECT_TRUE(toastShows("加载失败"));
    EXPECT_TRUE(days().empty());
    dragToTop();
    // After one more refused drag, clearing the replies brings back the stock two days for the
    // next drag.
    server().clearReplies();
    dragToTop();
    // With nothing held, every drag asks for page 0 again instead of advancing.
    EXPECT_EQ(pagesAsked("activity/NewList"), (std::vector<std::string> { "0", "0", "0" }));
    EXPECT_EQ(days().size(), 2u);
}

TEST_F(NewsPagesTest, TappingAnItemOpensItsPage)
{
    server().setReplyJson("activity/NewList", newsReply({ "03-05", "03-04", "03-03" }, 3));
    auto table = news()->tableView;
    // Section 2 is the third day, 03-03. Button 2 is its third item, whose Id 03-03-3 becomes the
    // last path segment of the web host's news URL.
    table->scrollToRow({ 2, 0 }, ui::TableViewScrollPosition::Top, false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<VDZhuBoNewsTableViewCell>(table->cellForRowAtIndexPath({ 2, 0 }));
    ASSERT_TRUE(cell);
    driver.tap(cell->buttons[2]);
    settle();
    auto page = std::dynamic_pointer_cast<VDNewsInfoViewController>(driver.top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->jumpUrl, fnd::Settings::shared().web_host + "/news/03-03-3");
    EXPECT_EQ(page->title(), "资讯");
    ASSERT_TRUE(page->webView);
    // The web view fetches that page once, and no HUD message is left up.
    EXPECT_EQ(server().requestsTo("news/03-03-3").size(), 1u);
    EXPECT_EQ(hudMessage(), "");
}

TEST(VDNewsInfoViewControllerTest, AnIdentifierStaysOnePathSegment)
{
    EXPECT_EQ(VDNewsInfoViewController::pageForNews("21"), fnd::Settings::shared().web_host + "/news/21");
    // The id is percent-encoded as one path segment, so /, ? and = become %2F, %3F and %3D and
    // cannot leave /news/.
    EXPECT_EQ(VDNewsInfoViewController::pageForNews("../user?x=1"), fnd::Settings::shared().web_host + "/news/..%2Fuser%3Fx%3D1");
}

TEST_F(NewsTest, ANewsPageThatFailsSaysSo)
{
    // Nothing answers on the web host.
    fnd::Settings::shared().web_host = "http://127.0.0.1:9";
    auto table = news()->tableView;
    table->scrollToRow({ 0, 0 }, ui::TableViewScrollPosition::Top, false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<VDZhuBoNewsTableViewCell>(table->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    driver.tap(cell->buttons[0]);
    settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<VDNewsInfoViewController>(driver.top()));
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    // The page stays pushed, the HUD reports the failure, and no blocking HUD is left behind.
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
}

TEST_F(NewsTest, ADayWithFewerThanFourItemsLeavesTheRestEmpty)
{
    auto table = news()->tableView;
    table->scrollToRow({ 1, 0 }, ui::TableViewScrollPosition::Top, false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<VDZhuBoNewsTableViewCell>(table->cellForRowAtIndexPath({ 1, 0 }));
    ASSERT_TRUE(cell);
    // The stock second day has a single item. The cell shows it in place 0 and hides every later
    // place, with its title emptied.
    EXPECT_EQ(cell->titleLabels[0]->text(), "三月平台活动汇总");
    for (size_t i = 1; i < VDZhuBoNewsTableViewCell::itemCount; ++i) {
        EXPECT_TRUE(cell->buttons[i]->isHidden()) << i;
        EXPECT_EQ(cell->titleLabels[i]->text(), "") << i;
    }
    // Reused for a full day, the cell shows every place again.
    server().setReplyJson("activity/NewList", newsReply({ "03-05", "03-04" }, 2));
    // Resetting pageNum and dataArr makes the next drag load page 0 afresh, so the same cells are
    // reused for days of four items each.
    news()->pageNum = 0;
    news()->dataArr.clear();
    dragToTop();
    for (int section = 0; section < 2; ++section) {
        table->scrollToRow({ section, 0 }, ui::TableViewScrollPosition::Top, false);
        auto full = std::dynamic_pointer_cast<VDZhuBoNewsTableViewCell>(table->cellForRowAtIndexPath({ section, 0 }));
        ASSERT_TRUE(full);
        for (size_t i = 0; i < VDZhuBoNewsTableViewCell::itemCount; ++i)
            EXPECT_FALSE(full->buttons[i]->isHidden()) << section << " " << i;
    }
}

namespace {

class NewsOfflineTest : public NewsTest {
protected:
    void prepareServer() override
    {
        // The network is switched off in prepareServer, so the tab's first show happens offline.
        vt::AppHarness::setNetwork("none");
        driver.settle();
    }
};

}

TEST_F(NewsOfflineTest, ShowsTheNoNetworkViewAndLoadsOnceOnline)
{
    EXPECT_TRUE(noNetworkShows());
    EXPECT_TRUE(server().requestsTo("activity/NewList").empty());
    EXPECT_FALSE(news()->activityView->isAnimating());
    tapAndSettle("#reloadButton");
    // While offline, the reload button sends no request.
    EXPECT_TRUE(server().requestsTo("activity/NewList").empty());

    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    // Once on wifi, the reload asks for page 0 and hides the no-network view.
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetworkShows());
    EXPECT_EQ(pagesAsked("activity/NewList"), std::vector<std::string> { "0" });
    EXPECT_EQ(days().size(), 2u);
}

TEST_F(NewsPagesTest, APageThatFoundNoNetworkIsAskedForByTheNextDrag)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    // This drag finds no network, so it must not use up page 1.
    dragToTop();
    EXPECT_TRUE(noNetworkShows());

    // Back online, the offline view goes once another tab has shown; the days stay.
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    tapAndSettle("发现");
    tapAndSettle("主播圈");
    ASSERT_FALSE(noNetworkShows());
    ASSERT_EQ(days().size(), 3u);

    server().setReplyJson("activity/NewList", newsReply({ "03-02", "03-01" }, 5));
    dragToTop();
    // The page the offline drag never got is the one asked for next.
    EXPECT_EQ(pagesAsked("activity/NewList"), (std::vector<std::string> { "0", "1" })) << "no page is skipped";
    EXPECT_EQ(days().size(), 5u);
}

TEST_F(NewsPagesTest, TheReloadAfterADragOfflineAsksForThePageOnce)
{
    vt::AppHarness::setNetwork("none");
    driver.settle();
    dragToTop();
    ASSERT_TRUE(noNetworkShows());
    vt::AppHarness::setNetwork("wifi");
    driver.settle();
    server().setReplyJson("activity/NewList", newsReply({ "03-02", "03-01" }, 5));
    tapAndSettle("#reloadButton");
    EXPECT_FALSE(noNetworkShows());
    // The reload asks for the missed page 1 exactly once, and its days go in front, as a drag's
    // would.
    EXPECT_EQ(pagesAsked("activity/NewList"), (std::vector<std::string> { "0", "1" }));
    EXPECT_EQ(days(), (std::vector<std::string> { "03-02", "03-01", "03-05", "03-04", "03-03" }));
}
