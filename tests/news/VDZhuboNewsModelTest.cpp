/*
 * Checks how VDZhuboNewsModel turns reply JSON into days. dayGroupFromDictionary reads a day's
 * addTime and its dayNews items. dayGroupsFromResult makes one day per object in a result array.
 * Values of the wrong type are dropped rather than failing the whole parse.
 */
#include "news/VDZhuboNewsModel.h"

#include <gtest/gtest.h>

using fnd::Value;

TEST(VDZhuboNewsModelTest, DayGroupTakesItsItemsFromDayNewsInOrder)
{
    Value element = {
        { "Id", "" },
        { "addTime", "2016-03-02" },
        { "imageUrl", "" },
        { "title", "" },
        { "dayNews", Value::array({
            { { "Id", "21" }, { "imageUrl", "http://h/n1.png" }, { "title", "一" } },
            { { "Id", 22 }, { "title", "二" } },
            "not an item",
            { { "Id", "23" }, { "title", "三" }, { "unknown", 1 } },
        }) },
    };

    // The numeric Id 22 is read as the text "22", and the string element is skipped, leaving three
    // items in their order. A missing imageUrl stays unset, an unknown member is ignored, and an
    // item's own newsArr stays empty.
    VDZhuboNewsModel day = VDZhuboNewsModel::dayGroupFromDictionary(element);

    EXPECT_EQ(day.addTime, "2016-03-02");
    ASSERT_EQ(day.newsArr.size(), 3u);
    EXPECT_EQ(day.newsArr[0].Id, "21");
    EXPECT_EQ(day.newsArr[0].imageUrl, "http://h/n1.png");
    EXPECT_EQ(day.newsArr[0].title, "一");
    EXPECT_EQ(day.newsArr[1].Id, "22");
    EXPECT_EQ(day.newsArr[1].imageUrl, std::nullopt);
    EXPECT_EQ(day.newsArr[2].Id, "23");
    EXPECT_TRUE(day.newsArr[2].newsArr.empty());
}

TEST(VDZhuboNewsModelTest, DayGroupWithoutAListOfNewsHasNoItems)
{
    // Null, a string, an object and an empty array under dayNews all leave newsArr empty, while
    // addTime is still read.
    for (const Value& dayNews : { Value(nullptr), Value("x"), Value::object(), Value::array() }) {
        VDZhuboNewsModel day = VDZhuboNewsModel::dayGroupFromDictionary({ { "addTime", "2016-03-01" }, { "dayNews", dayNews } });
        EXPECT_EQ(day.addTime, "2016-03-01");
        EXPECT_TRUE(day.newsArr.empty()) << dayNews.dump();
    }
}

TEST(VDZhuboNewsModelTest, ResultOfTheWrongTypeGivesNoDays)
{
    EXPECT_TRUE(VDZhuboNewsModel::dayGroupsFromResult(Value::object()).empty());
    // The string "[]" is not taken as an array. In the array below, the number 5 is dropped and
    // the two days keep their order.
    EXPECT_TRUE(VDZhuboNewsModel::dayGroupsFromResult(Value("[]")).empty());
    EXPECT_TRUE(VDZhuboNewsModel::dayGroupsFromResult(Value(nullptr)).empty());

    auto days = VDZhuboNewsModel::dayGroupsFromResult(Value::array({
        { { "addTime", "2016-03-02" } }, 5, { { "addTime", "2016-03-01" } } }));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].addTime, "2016-03-02");
    EXPECT_EQ(days[1].addTime, "2016-03-01");
}
