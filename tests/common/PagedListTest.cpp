#include "common/PagedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using List = PagedList<std::string>;

fnd::Value reply(const std::string& code, fnd::Value result = fnd::Value::array(), long long total = 0)
{
    return { { "errorcode", code }, { "result", std::move(result) }, { "total", total } };
}

// One record {"name": ...} per name.
fnd::Value names(std::initializer_list<const char*> list)
{
    fnd::Value out = fnd::Value::array();
    for (const char* name : list)
        out.push_back({ { "name", name } });
    return out;
}

std::string make(const fnd::Value& element) { return element.at("name").get<std::string>(); }

class PagedListTest : public ::testing::Test {
protected:
    List list;
    // The reply taken and, when a page came, shown at once.
    List::Outcome show(const List::Request& request, const fnd::Value& answer)
    {
        auto outcome = list.take(request, answer, make);
        if (outcome == List::Outcome::Filled) {
            EXPECT_TRUE(list.apply());
        }
        return outcome;
    }
    List::Request next()
    {
        auto request = list.nextPage();
        EXPECT_TRUE(request);
        return request.value_or(List::Request {});
    }
    // Page 0 with "a", "b" of 4.
    void firstPage() { ASSERT_EQ(show(list.reload(), reply("00000:ok", names({ "a", "b" }), 4)), List::Outcome::Filled); }
};

}

TEST_F(PagedListTest, PagesAppendAndTheFirstReplaces)
{
    firstPage();
    EXPECT_TRUE(list.hasMore());
    auto page = next();
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(show(page, reply("00000:ok", names({ "c", "d" }), 4)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_EQ(list.pageNum(), 1);
    EXPECT_FALSE(list.hasMore());

    EXPECT_EQ(show(list.reload(), reply("00000:ok", names({ "x" }), 1)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "x" }));
    EXPECT_EQ(list.pageNum(), 0);
}

TEST_F(PagedListTest, ALaterPageThatFailsChangesNothing)
{
    firstPage();
    for (const char* code : { "10001", "00000:failed", "" }) {
        auto page = next();
        EXPECT_EQ(show(page, reply(code, names({ "zz" }), 9)), List::Outcome::Refused) << code;
        EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" })) << code;
        EXPECT_EQ(list.pageNum(), 0) << code;
        EXPECT_EQ(list.totalNum(), 4) << code;
        auto again = list.nextPage();
        ASSERT_TRUE(again) << code;
        EXPECT_EQ(again->page, 1) << code << ": the same page is asked for next";
        list.notSent(*again);
    }
}

TEST_F(PagedListTest, NothingStoredEmptiesPageZeroAndOnlyEndsLaterPages)
{
    firstPage();
    EXPECT_EQ(show(next(), reply("10008")), List::Outcome::NothingStored);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore());

    EXPECT_EQ(show(list.reload(), reply("10008")), List::Outcome::NothingStored);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.totalNum(), 0);

    firstPage();
    EXPECT_TRUE(list.hasMore()) << "a fresh first page starts over";
}

TEST_F(PagedListTest, AResultThatIsNoListIsEmptyData)
{
    firstPage();
    EXPECT_EQ(show(next(), reply("00000:ok", fnd::Value::object(), 4)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore()) << "an empty page ends the list";

    EXPECT_EQ(show(list.reload(), reply("00000:ok", "text", 4)), List::Outcome::Filled);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.hasMore());
}

TEST_F(PagedListTest, ElementsThatAreNotRecordsAreSkipped)
{
    fnd::Value page = names({ "a", "b" });
    page.insert(page.begin() + 1, { 5, "text", nullptr, fnd::Value::array() });
    EXPECT_EQ(show(list.reload(), reply("00000:ok", page, 9)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    // A page of nothing but such elements brings nothing, and so ends the list.
    EXPECT_EQ(show(next(), reply("00000:ok", fnd::Value::array({ 1, 2 }), 9)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore());
}

TEST_F(PagedListTest, AReplyOlderThanTheLatestReloadIsDropped)
{
    firstPage();
    auto slowNext = next();
    auto reload = list.reload();
    EXPECT_EQ(show(reload, reply("00000:ok", names({ "n" }), 3)), List::Outcome::Filled);
    EXPECT_EQ(show(slowNext, reply("00000:ok", names({ "c", "d" }), 4)), List::Outcome::Stale);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "n" }));
    EXPECT_EQ(list.totalNum(), 3);
}

TEST_F(PagedListTest, TotalAsTextOrNumber)
{
    fnd::Value r = reply("00000:ok", names({ "a" }));
    r["total"] = "7";
    show(list.reload(), r);
    EXPECT_EQ(list.totalNum(), 7);
    r["total"] = 1;
    show(list.reload(), r);
    EXPECT_FALSE(list.hasMore());
}

TEST_F(PagedListTest, APageArrivedShowsOnlyWhenApplied)
{
    firstPage();
    auto page = next();
    EXPECT_EQ(list.take(page, reply("00000:ok", names({ "c", "d" }), 4), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" })) << "the rows on screen until the table reloads";
    EXPECT_TRUE(list.busy());
    EXPECT_FALSE(list.nextPage()) << "no next page is counted from rows about to change";
    EXPECT_TRUE(list.apply());
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_FALSE(list.apply());
}

TEST_F(PagedListTest, NoPullUpWhileAReloadIsOutAndAReloadDropsAWaitingPage)
{
    firstPage();
    EXPECT_EQ(show(next(), reply("00000:ok", names({ "c" }), 6)), List::Outcome::Filled);
    auto reload = list.reload();
    EXPECT_FALSE(list.nextPage()) << "page 2 of the old list would follow the new page 0";
    EXPECT_EQ(list.take(reload, reply("00000:ok", names({ "n", "o" }), 6), make), List::Outcome::Filled);
    EXPECT_FALSE(list.nextPage());
    auto second = list.reload();
    EXPECT_FALSE(list.apply()) << "the first page of the older reload never shows";
    EXPECT_EQ(show(second, reply("00000:ok", names({ "p", "q" }), 6)), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "p", "q" }));
    EXPECT_EQ(next().page, 1);
}

TEST_F(PagedListTest, ARequestNeverSentOrFailedLeavesTheWayFree)
{
    firstPage();
    auto page = next();
    list.notSent(page);
    auto retry = next();
    EXPECT_EQ(retry.page, 1);
    EXPECT_EQ(list.take(retry, fnd::Value(), make), List::Outcome::Refused);
    EXPECT_EQ(next().page, 1);
}

TEST_F(PagedListTest, AFirstPageThatFailedIsRememberedUntilAReloadIsAnswered)
{
    for (const char* code : { "10003", "" }) {
        List fresh;
        EXPECT_FALSE(fresh.failed());
        EXPECT_EQ(fresh.take(fresh.reload(), *code ? reply(code) : fnd::Value(), make), List::Outcome::Refused);
        EXPECT_TRUE(fresh.failed()) << code;
        EXPECT_TRUE(fresh.empty()) << code;
        // A pull-up asks for the first page again rather than for a second one.
        EXPECT_TRUE(fresh.hasMore()) << code;
        auto retry = fresh.nextPage();
        ASSERT_TRUE(retry) << code;
        EXPECT_EQ(retry->page, 0) << code;
        ASSERT_EQ(fresh.take(*retry, reply("00000:ok", names({ "a", "b" }), 4), make), List::Outcome::Filled);
        EXPECT_TRUE(fresh.failed()) << code << ": until the page shows";
        fresh.apply();
        EXPECT_FALSE(fresh.failed()) << code;
        EXPECT_EQ(fresh.items(), (std::vector<std::string> { "a", "b" })) << code;
    }

    // Nothing stored is an answer: the list is empty, not failed.
    EXPECT_EQ(show(list.reload(), reply("10003")), List::Outcome::Refused);
    EXPECT_EQ(show(list.reload(), reply("10008")), List::Outcome::NothingStored);
    EXPECT_FALSE(list.failed());
    EXPECT_FALSE(list.hasMore());

    // A reload that fails over rows shown keeps them, and the next pull-up goes on after them.
    firstPage();
    EXPECT_EQ(show(list.reload(), reply("10003")), List::Outcome::Refused);
    EXPECT_TRUE(list.failed());
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(next().page, 1);
    // A later page that fails is no failed list.
    List later;
    later.take(later.reload(), reply("00000:ok", names({ "a" }), 4), make);
    later.apply();
    auto page = later.nextPage();
    ASSERT_TRUE(page);
    later.take(*page, reply("10003"), make);
    EXPECT_FALSE(later.failed());
}

TEST(PagedListRules, NothingStoredToALaterPageCanLeaveItToBeAskedForAgain)
{
    List again({ .keepRowsOnNothingStored = true, .askAgainAfterNothingStored = true });
    ASSERT_EQ(again.take(again.reload(), reply("00000:ok", names({ "a", "b" }), 4), make), List::Outcome::Filled);
    again.apply();
    auto page = again.nextPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(again.take(*page, reply("10008"), make), List::Outcome::NothingStored);
    EXPECT_EQ(again.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(again.hasMore());
    auto retry = again.nextPage();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->page, 1);
    again.notSent(*retry);
    // To a reload, too: the rows stay and the list goes on.
    EXPECT_EQ(again.take(again.reload(), reply("10008"), make), List::Outcome::NothingStored);
    EXPECT_EQ(again.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(again.hasMore());
}

TEST(PagedListKeeping, NothingStoredToAReloadKeepsTheRowsWhenAsked)
{
    List kept({ .keepRowsOnNothingStored = true });
    ASSERT_EQ(kept.take(kept.reload(), reply("00000:ok", names({ "a", "b" }), 4), make), List::Outcome::Filled);
    kept.apply();
    EXPECT_EQ(kept.take(kept.reload(), reply("10008"), make), List::Outcome::NothingStored);
    EXPECT_EQ(kept.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(kept.hasMore());
}

TEST(PagedListChangesTest, APageAskedBeforeAChangeToWhatTheListShowsIsOutdated)
{
    struct Case {
        const char* name;
        ServerData shows;
        ServerData changed;
        List::Outcome outcome;
    } cases[] = {
        { "a change to it", ServerData::Messages, ServerData::Messages | ServerData::Platforms, List::Outcome::Outdated },
        { "a change to something else", ServerData::Messages, ServerData::Balance, List::Outcome::Filled },
        { "a list that no change alters", ServerData::None, ServerData::Messages, List::Outcome::Filled },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List list({ .alteredBy = c.shows });
        ASSERT_EQ(list.take(list.reload(), reply("00000:ok", names({ "a", "b" }), 4), make), List::Outcome::Filled);
        list.apply();
        const auto second = list.nextPage();
        ASSERT_TRUE(second);
        ServerChanges::handled(c.changed);
        EXPECT_EQ(list.take(*second, reply("00000:ok", names({ "c" }), 4), make), c.outcome);
        if (c.outcome == List::Outcome::Outdated) {
            EXPECT_FALSE(list.busy()) << "nothing is out any more, nothing waits";
        }
        // The reload asked after the change is taken.
        EXPECT_EQ(list.take(list.reload(), reply("00000:ok", names({ "b" }), 1), make), List::Outcome::Filled);
    }
}

TEST_F(PagedListTest, ARowHeldOutKeepsItsPlaceAndComesBackOnceWhereItStandsThen)
{
    // Rows a, b, c, d on two pages; rows are held out, a reload may come meanwhile (shown, or
    // still waiting when the server answers), then the server keeps them or removes them.
    enum class Reload { None, Shown, Waiting };
    struct Case {
        const char* what;
        std::vector<std::string> held;
        Reload reload;
        std::vector<std::string> reloaded;
        bool kept;
        bool newestFirst;
        std::vector<std::string> whileHeld;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        { "kept", { "c" }, Reload::None, {}, true, false, { "a", "b", "d" }, { "a", "b", "c", "d" } },
        { "removed", { "c" }, Reload::None, {}, false, false, { "a", "b", "d" }, { "a", "b", "d" } },
        { "two kept, oldest first", { "b", "c" }, Reload::None, {}, true, false, { "a", "d" }, { "a", "b", "c", "d" } },
        { "two kept, newest first", { "b", "c" }, Reload::None, {}, true, true, { "a", "d" }, { "a", "b", "c", "d" } },
        { "kept, a reload holds it", { "b" }, Reload::Shown, { "x", "b" }, true, false, { "x" }, { "x", "b" } },
        { "kept, a reload without it", { "d" }, Reload::Shown, { "x", "a" }, true, false, { "x", "a" }, { "x", "a" } },
        { "removed, a reload holds it", { "b" }, Reload::Shown, { "x", "b" }, false, false, { "x" }, { "x" } },
        { "kept, a reload waits", { "b" }, Reload::Waiting, { "x", "b" }, true, false, { "a", "c", "d" }, { "x", "b" } },
        { "removed, a reload waits", { "b" }, Reload::Waiting, { "x", "b" }, false, false, { "a", "c", "d" }, { "x" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list = List();
        firstPage();
        ASSERT_EQ(show(next(), reply("00000:ok", names({ "c", "d" }), 4)), List::Outcome::Filled);
        std::vector<List::Hold> holds;
        for (const auto& name : c.held)
            holds.push_back(list.holdOut([name](const std::string& row) { return row == name; }));
        EXPECT_FALSE(list.hasMore()) << "a row held out is still the server's";
        if (c.reload != Reload::None) {
            fnd::Value page = fnd::Value::array();
            for (const auto& name : c.reloaded)
                page.push_back({ { "name", name } });
            ASSERT_EQ(list.take(list.reload(), reply("00000:ok", page, 4), make), List::Outcome::Filled);
            if (c.reload == Reload::Shown)
                list.apply();
        }
        EXPECT_EQ(list.items(), c.whileHeld);
        if (c.newestFirst)
            std::reverse(holds.begin(), holds.end());
        for (auto hold : holds) {
            if (c.kept)
                list.putBack(hold);
            else
                list.letGo(hold);
        }
        list.apply();
        EXPECT_EQ(list.items(), c.after);
    }
}
