/*
 * Binds each of the seven keys a live record arrives with to its text field, and
 * `stringPropertyForKey` finds a key's field by looking it up in that table through
 * `findProperty`.
 */
#include "platforms/VDPlatformIncomeModel.h"

const std::array<XXBasicModel::StringProperty<VDPlatformIncomeModel>, 7> VDPlatformIncomeModel::properties = { {
    { "addMoney", &VDPlatformIncomeModel::addMoney },
    { "floorMoney", &VDPlatformIncomeModel::floorMoney },
    { "liveDay", &VDPlatformIncomeModel::liveDay },
    { "liveName", &VDPlatformIncomeModel::liveName },
    { "liveTime", &VDPlatformIncomeModel::liveTime },
    { "totalMoney", &VDPlatformIncomeModel::totalMoney },
    { "platName", &VDPlatformIncomeModel::platName },
} };

XXBasicModel::StringValue* VDPlatformIncomeModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDPlatformIncomeModel>(*this, properties, key);
}
