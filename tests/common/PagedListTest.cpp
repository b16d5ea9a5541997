#include "common/PagedList.h"

#include <gtest/gtest.h>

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
    // Page 0 with "a", "b" of 4.
    void firstPage() { ASSERT_EQ(list.take(list.reload(), reply("00000:ok", names({ "a", "b" }), 4), make), List::Outcome::Filled); }
};

}

TEST_F(PagedListTest, PagesAppendAndTheFirstReplaces)
{
    firstPage();
    EXPECT_TRUE(list.hasMore());
    auto next = list.nextPage();
    EXPECT_EQ(next.page, 1);
    EXPECT_EQ(list.take(next, reply("00000:ok", names({ "c", "d" }), 4), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b", "c", "d" }));
    EXPECT_EQ(list.pageNum(), 1);
    EXPECT_FALSE(list.hasMore());

    EXPECT_EQ(list.take(list.reload(), reply("00000:ok", names({ "x" }), 1), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "x" }));
    EXPECT_EQ(list.pageNum(), 0);
}

TEST_F(PagedListTest, ALaterPageThatFailsChangesNothing)
{
    firstPage();
    for (const char* code : { "10001", "00000:failed", "" }) {
        auto next = list.nextPage();
        EXPECT_EQ(list.take(next, reply(code, names({ "zz" }), 9), make), List::Outcome::Refused) << code;
        EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" })) << code;
        EXPECT_EQ(list.pageNum(), 0) << code;
        EXPECT_EQ(list.totalNum(), 4) << code;
        EXPECT_EQ(list.nextPage().page, 1) << code << ": the same page is asked for next";
    }
}

TEST_F(PagedListTest, NothingStoredEmptiesPageZeroAndOnlyEndsLaterPages)
{
    firstPage();
    EXPECT_EQ(list.take(list.nextPage(), reply("10008"), make), List::Outcome::NothingStored);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore());

    EXPECT_EQ(list.take(list.reload(), reply("10008"), make), List::Outcome::NothingStored);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.totalNum(), 0);

    firstPage();
    EXPECT_TRUE(list.hasMore()) << "a fresh first page starts over";
}

TEST_F(PagedListTest, AResultThatIsNoListIsEmptyData)
{
    firstPage();
    EXPECT_EQ(list.take(list.nextPage(), reply("00000:ok", fnd::Value::object(), 4), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore()) << "an empty page ends the list";

    EXPECT_EQ(list.take(list.reload(), reply("00000:ok", "text", 4), make), List::Outcome::Filled);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.hasMore());
}

TEST_F(PagedListTest, ElementsThatAreNotRecordsAreSkipped)
{
    fnd::Value page = names({ "a", "b" });
    page.insert(page.begin() + 1, { 5, "text", nullptr, fnd::Value::array() });
    EXPECT_EQ(list.take(list.reload(), reply("00000:ok", page, 2), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    // A page of nothing but such elements brings nothing, and so ends the list.
    EXPECT_EQ(list.take(list.nextPage(), reply("00000:ok", fnd::Value::array({ 1, 2 }), 9), make), List::Outcome::Filled);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "a", "b" }));
    EXPECT_FALSE(list.hasMore());
}

TEST_F(PagedListTest, AReplyOlderThanTheLatestReloadIsDropped)
{
    firstPage();
    auto slowNext = list.nextPage();
    auto reload = list.reload();
    EXPECT_EQ(list.take(reload, reply("00000:ok", names({ "n" }), 3), make), List::Outcome::Filled);
    EXPECT_EQ(list.take(slowNext, reply("00000:ok", names({ "c", "d" }), 4), make), List::Outcome::Stale);
    EXPECT_EQ(list.items(), (std::vector<std::string> { "n" }));
    EXPECT_EQ(list.totalNum(), 3);
}

TEST_F(PagedListTest, TotalAsTextOrNumber)
{
    fnd::Value r = reply("00000:ok", names({ "a" }));
    r["total"] = "7";
    list.take(list.reload(), r, make);
    EXPECT_EQ(list.totalNum(), 7);
    r["total"] = 1;
    list.take(list.reload(), r, make);
    EXPECT_FALSE(list.hasMore());
}
