// The lists of the activity screens (the video grid, the activity list, the entries of one
// activity) loaded page by page: a pull-down and a pull-up crossing each other, the server's
// replies held and let go in the order that breaks them.

#include "ActivitiesFixture.h"

#include "activities/VDShowAllVideosViewController.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <ostream>

using fnd::Value;

namespace {

struct ActivityList {
    const char* name;
    const char* path;
    const char* target;   // the list on screen
    // A page of `count` records named from `first` on, of a list of `total`.
    std::function<Value(int first, int count, int total)> page;
    // The text a record named `n` shows.
    std::function<std::string(int n)> shown;
};

Value activityPage(int first, int count, int total)
{
    Value result = Value::array();
    for (int i = first; i < first + count; ++i)
        result.push_back({ { "Id", std::to_string(i) }, { "title", "活动" + std::to_string(i) } });
    return { { "errorcode", "00000:ok" }, { "total", std::to_string(total) }, { "result", result } };
}

const ActivityList lists[] = {
    { "video grid", "activity/allvideoList", "#collectionView", videoListReply,
      [](int n) { return "主播" + std::to_string(n); } },
    { "activity list", "activity/ActivityList", "#tableViewA", activityPage,
      [](int n) { return "活动" + std::to_string(n); } },
    { "entries", "activity/VideoList", "#tableView", videoListReply,
      [](int n) { return "主播" + std::to_string(n); } },
};

void PrintTo(const ActivityList& list, std::ostream* out)
{
    *out << list.name;
}

class ActivityListsRaceTest : public ActivitiesTest, public ::testing::WithParamInterface<ActivityList> {
protected:
    void replyPage(int first, int count, int total)
    {
        server().setReplyJson(GetParam().path, GetParam().page(first, count, total));
    }
    // Opens the screen of the list with its first page.
    void openList()
    {
        tapAndSettle("发现");
        const std::string name = GetParam().name;
        if (name == "activity list") {
            tapAndSettle("活动");
            driver.waitForScrolling();
        } else if (name == "entries") {
            auto screen = std::make_shared<VDShowAllVideosViewController>();
            screen->activityID = "1";
            screen->activityTitle = "春季才艺视频大赛";
            driver.top()->navigationController()->pushViewController(screen, true);
            settle();
        }
        settle();
    }
    // The records the list shows (one per item, row or section).
    int shownCount()
    {
        auto shown = list(GetParam().target);
        if (auto grid = std::dynamic_pointer_cast<ui::CollectionView>(shown))
            return grid->numberOfItemsInSection(0);
        auto table = std::dynamic_pointer_cast<ui::TableView>(shown);
        int rows = 0;
        for (int section = 0; table && section < table->numberOfSections(); ++section)
            rows += table->numberOfRowsInSection(section);
        return rows;
    }
    std::vector<std::string> asked() { return pagesAsked(GetParam().path); }
};

}

TEST_P(ActivityListsRaceTest, ANextPageAnsweredBeforeThePullDownsFirstPageIsNotLost)
{
    replyPage(0, 4, 12);
    openList();
    ASSERT_EQ(shownCount(), 4);
    server().clearRequests();

    // A pull-down, and while its first page is held a pull-up: the next page comes back first.
    driver.hold(GetParam().path);
    replyPage(100, 4, 12);
    driver.pullToRefresh(list(GetParam().target));
    driver.settle();
    replyPage(104, 4, 12);
    auto shown = list(GetParam().target);
    driver.scroll(shown, { shown->contentOffset().x, shown->maximumContentOffset().y + 100 });
    driver.settle();
    driver.release(std::string(GetParam().path) + "?" + (std::string(GetParam().name) == "entries" ? "actId=1&" : "") + "num=1", 1);
    driver.release(GetParam().path);
    settle();
    EXPECT_EQ(shownCount(), 4);
    driver.scroll(shown, { shown->contentOffset().x, -shown->contentInset().top });
    driver.settle();
    EXPECT_TRUE(driver.sees(GetParam().shown(100))) << driver.printScreen();

    // The next pull-up asks for the page after the fresh first one, and the list goes on
    // without a gap.
    replyPage(104, 4, 12);
    pullUp(GetParam().target);
    ASSERT_FALSE(asked().empty());
    EXPECT_EQ(asked().back(), "1");
    EXPECT_EQ(shownCount(), 8);
}

INSTANTIATE_TEST_SUITE_P(Lists, ActivityListsRaceTest, ::testing::ValuesIn(lists),
    [](const ::testing::TestParamInfo<ActivityList>& info) {
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });
