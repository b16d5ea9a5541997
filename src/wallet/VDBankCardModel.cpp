/*
 * Maps the card reply's three keys to fields for XXBasicModel's lookup, and decides whether a
 * card's id is one the server can tell the card by.
 */
#include "wallet/VDBankCardModel.h"

const std::array<XXBasicModel::StringProperty<VDBankCardModel>, 3> VDBankCardModel::properties = { {
    { "Id", &VDBankCardModel::Id },
    { "bankName", &VDBankCardModel::bankName },
    { "cardNumber", &VDBankCardModel::cardNumber },
} };

std::optional<std::string> VDBankCardModel::usableId() const
{
    // "0012" passes; a missing or empty id, "12a" and "000" give none.
    if (!Id || Id->empty() || Id->find_first_not_of("0123456789") != std::string::npos
        || Id->find_first_not_of('0') == std::string::npos)
        return std::nullopt;
    return Id;
}

XXBasicModel::StringValue* VDBankCardModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDBankCardModel>(*this, properties, key);
}
