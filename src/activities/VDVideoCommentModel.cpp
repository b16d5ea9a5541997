#include "activities/VDVideoCommentModel.h"

using Model = VDVideoCommentModel;

const std::array<XXBasicModel::StringProperty<Model>, 7> Model::properties = { {
    { "Id", &Model::Id },
    { "addTime", &Model::addTime },
    { "comment", &Model::comment },
    { "nickName", &Model::nickName },
    { "userHead", &Model::userHead },
    { "color", &Model::color },
    { "showTime", &Model::showTime },
} };

XXBasicModel::StringValue* Model::stringPropertyForKey(std::string_view key)
{
    return findProperty<Model>(*this, properties, key);
}
