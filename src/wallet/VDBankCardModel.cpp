#include "wallet/VDBankCardModel.h"

const std::array<XXBasicModel::StringProperty<VDBankCardModel>, 3> VDBankCardModel::properties = { {
    { "Id", &VDBankCardModel::Id },
    { "bankName", &VDBankCardModel::bankName },
    { "cardNumber", &VDBankCardModel::cardNumber },
} };

XXBasicModel::StringValue* VDBankCardModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDBankCardModel>(*this, properties, key);
}
