/*
 * Maps each of the nine string fields to the key it is filled from, and answers XXBasicModel's
 * lookups of a field by name from that table, as when a dictionary fills the model.
 */
#include "activities/VDCollectionVideoInfoModel.h"

using InfoModel = VDCollectionVideoInfoModel;

const std::array<XXBasicModel::StringProperty<InfoModel>, 9> InfoModel::properties = { {
    { "Id", &InfoModel::Id },
    { "imageUrl", &InfoModel::imageUrl },
    { "nickName", &InfoModel::nickName },
    { "userHead", &InfoModel::userHead },
    { "videoUrl", &InfoModel::videoUrl },
    { "addTime", &InfoModel::addTime },
    { "actId", &InfoModel::actId },
    { "playNum", &InfoModel::playNum },
    { "title", &InfoModel::title },
} };

XXBasicModel::StringValue* InfoModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<InfoModel>(*this, properties, key);
}
