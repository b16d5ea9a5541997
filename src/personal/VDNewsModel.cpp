#include "personal/VDNewsModel.h"

const std::array<XXBasicModel::StringProperty<VDNewsModel>, 4> VDNewsModel::properties = { {
    { "title", &VDNewsModel::title },
    { "content", &VDNewsModel::content },
    { "addTime", &VDNewsModel::addTime },
    { "isRead", &VDNewsModel::isRead },
} };

XXBasicModel::StringValue* VDNewsModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDNewsModel>(*this, properties, key);
}

std::shared_ptr<VDNewsModel> VDNewsModel::fromReply(const fnd::Value& element)
{
    auto model = std::make_shared<VDNewsModel>();
    if (!model->setValuesForKeysWithDictionary(element))
        return model;
    // "id" has no property of its name; it is taken on its own.
    if (element.contains("id") && !element["id"].is_null() && !element["id"].is_structured())
        model->ID = fnd::describe(element["id"]);
    return model;
}
