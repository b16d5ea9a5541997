#include "news/VDZhuboNewsModel.h"

using Model = VDZhuboNewsModel;

const std::array<XXBasicModel::StringProperty<Model>, 4> Model::properties = { {
    { "Id", &Model::Id },
    { "addTime", &Model::addTime },
    { "imageUrl", &Model::imageUrl },
    { "title", &Model::title },
} };

XXBasicModel::StringValue* Model::stringPropertyForKey(std::string_view key)
{
    return findProperty<Model>(*this, properties, key);
}

Model Model::dayGroupFromDictionary(const fnd::Value& dictionary)
{
    Model day;
    day.setValuesForKeysWithDictionary(dictionary);
    if (!dictionary.is_object())
        return day;
    auto dayNews = dictionary.find("dayNews");
    if (dayNews == dictionary.end() || !dayNews->is_array())
        return day;
    day.newsArr.reserve(dayNews->size());
    for (const auto& element : *dayNews) {
        if (!element.is_object())
            continue;
        Model& item = day.newsArr.emplace_back();
        item.setValuesForKeysWithDictionary(element);
    }
    return day;
}

std::vector<Model> Model::dayGroupsFromResult(const fnd::Value& result)
{
    std::vector<Model> days;
    if (!result.is_array())
        return days;
    days.reserve(result.size());
    for (const auto& element : result) {
        if (element.is_object())
            days.push_back(dayGroupFromDictionary(element));
    }
    return days;
}
