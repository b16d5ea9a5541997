// The three lists loaded page by page (live records, messages, income detail) share their paging:
// each race is played on each of them, the server's replies held and let go in the order that
// breaks it; and each says when it could not be loaded rather than that it is empty.

#include "PersonalFixture.h"

#include "personal/VDMessageViewController.h"
#include "platforms/VDMyLiveDetailViewController.h"
#include "wallet/VDIncomeDetailViewController.h"

#include <functional>
#include <ostream>

namespace {

struct PagedScreen {
    const char* name;
    const char* path;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    // One record as the server sends it, named by `n`.
    std::function<fnd::Value(int n)> record;
    // The names of the records the screen holds, in order.
    std::function<std::vector<std::string>(ui::ViewController&)> held;
    // What the empty list says when nothing is stored, and when it could not be loaded.
    const char* emptyText;
    const char* failureText;
    // A first load that failed leaves a list to pull down (the live records show none before
    // their first answer).
    bool listAfterAFailedFirstLoad = true;
};

const PagedScreen screens[] = {
    { "live records", "platform/myLiveIncome",
      [] {
          auto screen = std::make_shared<VDMyLiveDetailViewController>();
          screen->platId = "4";
          return std::static_pointer_cast<ui::ViewController>(screen);
      },
      [](int n) {
          return fnd::Value { { "liveName", "记录" + std::to_string(n) }, { "liveDay", "3" }, { "liveTime", "9小时" },
                              { "floorMoney", "1.00" }, { "addMoney", "2.00" }, { "totalMoney", "3.00" } };
      },
      [](ui::ViewController& screen) {
          std::vector<std::string> names;
          for (auto& record : dynamic_cast<VDMyLiveDetailViewController&>(screen).records().items())
              names.push_back(record->liveName.value_or(""));
          return names;
      },
      "亲，此平台暂无数据记录哦~", "获取失败\n下拉可以刷新", false },
    { "messages", "user/messageList", [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<VDMessageViewController>()); },
      [](int n) {
          return fnd::Value { { "id", n }, { "title", "记录" + std::to_string(n) }, { "content", "x" },
                              { "addTime", "2016-03-01 10:00" }, { "isRead", "1" } };
      },
      [](ui::ViewController& screen) {
          std::vector<std::string> names;
          for (auto& news : dynamic_cast<VDMessageViewController&>(screen).messages())
              names.push_back(news->title.value_or(""));
          return names;
      },
      "您现在还没有可读消息哦~", "加载失败\n下拉可以刷新" },
    { "income detail", "bank/moneyDetail", [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<VDIncomeDetailViewController>()); },
      [](int n) {
          return fnd::Value { { "platName", "记录" + std::to_string(n) }, { "totalMoney", "1.00" }, { "addTime", "2026-11-01" },
                              { "iconUrl", "" } };
      },
      [](ui::ViewController& screen) {
          std::vector<std::string> names;
          for (auto& record : dynamic_cast<VDIncomeDetailViewController&>(screen).records())
              names.push_back(record->platName.value_or(""));
          return names;
      },
      "亲，您还没有已开播的平台哦~", "获取失败\n下拉可以刷新" },
};

void PrintTo(const PagedScreen& screen, std::ostream* out)
{
    *out << screen.name;
}

std::vector<std::string> names(int first, int count)
{
    std::vector<std::string> out;
    for (int n = first; n < first + count; ++n)
        out.push_back("记录" + std::to_string(n));
    return out;
}

class PagedListScreensTest : public PersonalTest, public ::testing::WithParamInterface<PagedScreen> {
protected:
    // Ten records from `first` on, of a list of `total`.
    void replyPage(int first, int total)
    {
        fnd::Value result = fnd::Value::array();
        for (int n = first; n < first + 10; ++n)
            result.push_back(GetParam().record(n));
        server().setReplyJson(GetParam().path, { { "errorcode", "00000:ok" }, { "result", result }, { "total", total } });
    }
    std::shared_ptr<ui::ViewController> openScreen()
    {
        auto screen = GetParam().make();
        pushOnPersonalTab(screen);
        return screen;
    }
    std::vector<std::string> held(ui::ViewController& screen) { return GetParam().held(screen); }
    // The rows the table shows (one record per section or per row).
    int rowsShown()
    {
        auto list = table();
        int rows = 0;
        for (int section = 0; section < list->numberOfSections(); ++section)
            rows += list->numberOfRowsInSection(section);
        return rows;
    }
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> out;
        for (auto& request : server().requestsTo(GetParam().path))
            out.push_back(request.params.at("num"));
        return out;
    }
    void pullUpNow()
    {
        auto list = table();
        list->userDrag({ 0, -(list->maximumContentOffset().y - list->contentOffset().y + 100) });
        driver.settle();
    }
    void pullDownNow()
    {
        driver.pullToRefresh(table());
        driver.settle();
    }
};

}

TEST_P(PagedListScreensTest, APullUpDuringAPullDownCountsFromTheNewList)
{
    replyPage(1, 60);
    auto screen = openScreen();
    replyPage(11, 60);
    pullUp(table());
    ASSERT_EQ(held(*screen), names(1, 20));

    // The pull-down's first page is held; a pull-up meanwhile would count from the old twenty.
    driver.hold(GetParam().path);
    replyPage(101, 60);
    pullDownNow();
    replyPage(111, 60);
    pullUpNow();
    driver.release(GetParam().path);
    driver.advance(0.6);
    driver.settle();
    EXPECT_EQ(held(*screen), names(101, 10));

    pullUp(table());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "0", "1", "0", "1" }));
    EXPECT_EQ(held(*screen), (std::vector<std::string>(names(101, 20))));
    EXPECT_EQ(rowsShown(), 20);
}

TEST_P(PagedListScreensTest, APageJoinsTheListWhenTheTableShowsIt)
{
    replyPage(1, 60);
    auto screen = openScreen();
    ASSERT_EQ(rowsShown(), 10);

    driver.hold(GetParam().path);
    fnd::Value three = fnd::Value::array({ GetParam().record(201), GetParam().record(202), GetParam().record(203) });
    server().setReplyJson(GetParam().path, { { "errorcode", "00000:ok" }, { "result", three }, { "total", 3 } });
    pullDownNow();
    driver.release(GetParam().path);
    // The page is in, the table not yet redrawn: what the screen holds is what the table shows.
    EXPECT_EQ(held(*screen), names(1, 10));
    EXPECT_EQ(rowsShown(), 10);
    driver.advance(0.6);
    driver.settle();
    EXPECT_EQ(held(*screen), names(201, 3));
    EXPECT_EQ(rowsShown(), 3);
}

TEST_P(PagedListScreensTest, AFirstLoadThatWasRefusedSaysSoUntilAPullDownLoads)
{
    if (!GetParam().listAfterAFailedFirstLoad)
        GTEST_SKIP() << "no list before the first answer";
    server().setReplyJson(GetParam().path, { { "errorcode", "10003" }, { "result", fnd::Value::array() } });
    auto screen = openScreen();
    // Long after any message about it has gone, the list still says that it failed.
    driver.advance(5);
    driver.settle();
    ASSERT_TRUE(table());
    EXPECT_TRUE(driver.sees(GetParam().failureText));
    EXPECT_FALSE(driver.sees(GetParam().emptyText)) << "a failure is not an empty list";

    // A pull-down refused again: still a failure.
    pullDownNow();
    driver.advance(5);
    driver.settle();
    EXPECT_TRUE(driver.sees(GetParam().failureText));

    // A pull-up asks for the first page, which never came.
    replyPage(1, 12);
    pullUp(table());
    EXPECT_EQ(pagesAsked().back(), "0");
    EXPECT_EQ(held(*screen), names(1, 10));
    EXPECT_FALSE(driver.sees(GetParam().failureText));

    // Refused once records show: they stay, and no failure covers them.
    server().setReplyJson(GetParam().path, { { "errorcode", "10003" }, { "result", fnd::Value::array() } });
    pullDownNow();
    driver.advance(5);
    driver.settle();
    EXPECT_EQ(held(*screen), names(1, 10)) << "a failed pull-down keeps the records";
    EXPECT_FALSE(driver.sees(GetParam().failureText));
}

TEST_P(PagedListScreensTest, AnEmptyListThatFailsToReloadSaysSoUntilAPullDownLoads)
{
    server().setReplyJson(GetParam().path, { { "errorcode", "10008" }, { "result", fnd::Value::array() } });
    openScreen();
    ASSERT_TRUE(driver.sees(GetParam().emptyText));

    // Refused, or no answer at all: the list says it failed, not that it is empty.
    const std::function<void()> failures[] = {
        [&] { server().setReplyJson(GetParam().path, { { "errorcode", "10003" }, { "result", fnd::Value::array() } }); },
        [&] { server().setReply(GetParam().path, { 500, "text/plain", "down" }); },
    };
    for (const auto& fail : failures) {
        fail();
        pullDownNow();
        driver.advance(5);
        driver.settle();
        EXPECT_TRUE(driver.sees(GetParam().failureText));
        EXPECT_FALSE(driver.sees(GetParam().emptyText));
    }

    // Nothing stored is an answer again: the empty list.
    server().setReplyJson(GetParam().path, { { "errorcode", "10008" }, { "result", fnd::Value::array() } });
    pullDownNow();
    driver.advance(0.6);
    driver.settle();
    EXPECT_TRUE(driver.sees(GetParam().emptyText));
    EXPECT_FALSE(driver.sees(GetParam().failureText));
}

INSTANTIATE_TEST_SUITE_P(Screens, PagedListScreensTest, ::testing::ValuesIn(screens),
    [](const ::testing::TestParamInfo<PagedScreen>& info) {
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });
