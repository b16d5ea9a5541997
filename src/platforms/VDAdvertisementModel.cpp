/*
 * Maps the three string keys of a banner, "imageUrl", "jumpUrl" and "title", to their members, so
 * a keyed lookup on the model finds each one by name.
 */
#include "platforms/VDAdvertisementModel.h"

const std::array<XXBasicModel::StringProperty<VDAdvertisementModel>, 3> VDAdvertisementModel::properties = { {
    { "imageUrl", &VDAdvertisementModel::imageUrl },
    { "jumpUrl", &VDAdvertisementModel::jumpUrl },
    { "title", &VDAdvertisementModel::title },
} };

XXBasicModel::StringValue* VDAdvertisementModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDAdvertisementModel>(*this, properties, key);
}
