#include "activities/VDCollectVideoActivityModel.h"

using Model = VDCollectVideoActivityModel;

const std::array<XXBasicModel::StringProperty<Model>, 14> Model::properties = { {
    { "Id", &Model::Id },
    { "author", &Model::author },
    { "barring", &Model::barring },
    { "headurl", &Model::headurl },
    { "introduce", &Model::introduce },
    { "money", &Model::money },
    { "overtime", &Model::overtime },
    { "title", &Model::title },
    { "showUrl", &Model::showUrl },
    { "beginTime", &Model::beginTime },
    { "endTime", &Model::endTime },
    { "headUrl", &Model::headUrl },
    { "joinCount", &Model::joinCount },
    { "wantInfo", &Model::wantInfo },
} };

XXBasicModel::StringValue* Model::stringPropertyForKey(std::string_view key)
{
    return findProperty<Model>(*this, properties, key);
}

void Model::setValueForKey(const fnd::Value& value, const std::string& key)
{
    if (key != "joinPerson") {
        XXBasicModel::setValueForKey(value, key);
        return;
    }
    // Anything but a list (null included) means "nobody".
    joinPerson.clear();
    if (value.is_array())
        joinPerson.assign(value.begin(), value.end());
}

std::string Model::wantInfoLines() const
{
    std::string lines = wantInfo.value_or("");
    for (char& c : lines) {
        if (c == '$')
            c = '\n';
    }
    return lines;
}
