/*
 * Ties the four string fields to their reply keys for the base class's key lookup, and builds day
 * groups, each holding its news items, from a parsed reply.
 */
#include "news/VDZhuboNewsModel.h"

using NewsModel = VDZhuboNewsModel;

const std::array<XXBasicModel::StringProperty<NewsModel>, 4> NewsModel::properties = { {
    { "Id", &NewsModel::Id },
    { "addTime", &NewsModel::addTime },
    { "imageUrl", &NewsModel::imageUrl },
    { "title", &NewsModel::title },
} };

XXBasicModel::StringValue* NewsModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<NewsModel>(*this, properties, key);
}

NewsModel NewsModel::dayGroupFromDictionary(const fnd::Value& dictionary)
{
    NewsModel day;
    // The day's own keys are set before the shape checks, so a group whose "dayNews" is missing or
    // no list still keeps its addTime.
    day.setValuesForKeysWithDictionary(dictionary);
    if (!dictionary.is_object())
        return day;
    auto dayNews = dictionary.find("dayNews");
    if (dayNews == dictionary.end() || !dayNews->is_array())
        return day;
    // Room for every element, though skipped non-objects leave the list shorter.
    day.newsArr.reserve(dayNews->size());
    for (const auto& element : *dayNews) {
        if (!element.is_object())
            continue;
        NewsModel& item = day.newsArr.emplace_back();
        item.setValuesForKeysWithDictionary(element);
    }
    return day;
}

std::vector<NewsModel> NewsModel::dayGroupsFromResult(const fnd::Value& result)
{
    std::vector<NewsModel> days;
    if (!result.is_array())
        return days;
    days.reserve(result.size());
    for (const auto& element : result) {
        if (element.is_object())
            days.push_back(dayGroupFromDictionary(element));
    }
    return days;
}
