#include "activities/VDCollectionVideoInfoModel.h"

using Model = VDCollectionVideoInfoModel;

const std::array<XXBasicModel::StringProperty<Model>, 9> Model::properties = { {
    { "Id", &Model::Id },
    { "imageUrl", &Model::imageUrl },
    { "nickName", &Model::nickName },
    { "userHead", &Model::userHead },
    { "videoUrl", &Model::videoUrl },
    { "addTime", &Model::addTime },
    { "actId", &Model::actId },
    { "playNum", &Model::playNum },
    { "title", &Model::title },
} };

XXBasicModel::StringValue* Model::stringPropertyForKey(std::string_view key)
{
    return findProperty<Model>(*this, properties, key);
}
