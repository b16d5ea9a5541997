/*
 * Binds the four keys of an income or expense record to its string fields, so that filling a
 * record from a server dictionary sets the field each key names.
 */
#include "wallet/VDIncomeAndOutModel.h"

const std::array<XXBasicModel::StringProperty<VDIncomeAndOutModel>, 4> VDIncomeAndOutModel::properties = { {
    { "iconUrl", &VDIncomeAndOutModel::iconUrl },
    { "platName", &VDIncomeAndOutModel::platName },
    { "addTime", &VDIncomeAndOutModel::addTime },
    { "totalMoney", &VDIncomeAndOutModel::totalMoney },
} };

XXBasicModel::StringValue* VDIncomeAndOutModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDIncomeAndOutModel>(*this, properties, key);
}
