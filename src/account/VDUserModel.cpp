#include "account/VDUserModel.h"

#include "account/VDDefaultsKeys.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"

#include <optional>
#include <string>

const std::array<XXBasicModel::StringProperty<VDUserModel>, 9> VDUserModel::properties = { {
    { "cardNum", &VDUserModel::cardNum },
    { "headpic", &VDUserModel::headpic },
    { "nickname", &VDUserModel::nickname },
    { "perfected", &VDUserModel::perfected },
    { "phone", &VDUserModel::phone },
    { "uid", &VDUserModel::uid },
    { "sex", &VDUserModel::sex },
    { "bankbind", &VDUserModel::bankbind },
    { "truename", &VDUserModel::truename },
} };

XXBasicModel::StringValue* VDUserModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDUserModel>(*this, properties, key);
}

void VDUserModel::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    for (const auto& property : properties)
        coder.encodeObject(this->*(property.member), property.key);
}

void VDUserModel::initWithCoder(const fnd::KeyedUnarchiver& coder)
{
    for (const auto& property : properties)
        this->*(property.member) = coder.decodeObjectForKey(property.key);
}

namespace {

// Whether every member of a record that fills a property fits it, as the property would hold it.
bool membersFit(const fnd::Value& result)
{
    for (const auto& property : VDUserModel::properties) {
        auto member = result.find(property.key);
        if (member == result.end() || !member->is_primitive() || member->is_null())
            continue;
        if (!VDUserModel::fits(property.key, fnd::describe(*member)))
            return false;
    }
    return true;
}

// The "uid" of a record that the model takes, as it would store it; nullopt when the record names
// no user or holds a member too long for its property.
std::optional<std::string> recordUid(const fnd::Value& result)
{
    if (!result.is_object() || !membersFit(result))
        return std::nullopt;
    auto uid = result.find("uid");
    if (uid == result.end() || !(uid->is_string() || uid->is_number()))
        return std::nullopt;
    std::string text = fnd::describe(*uid);
    if (!VDUserModel::isUsableUid(text))
        return std::nullopt;
    return text;
}

}

bool VDUserModel::isUsableUid(const StringValue& uid)
{
    return uid && uid->find_first_not_of(" \t\r\n\f\v") != std::string::npos;
}

size_t VDUserModel::maxBytes(std::string_view key)
{
    return key == "headpic" ? maxPictureAddressBytes : maxTextBytes;
}

bool VDUserModel::fits(std::string_view key, std::string_view text)
{
    return text.size() <= maxBytes(key);
}

std::shared_ptr<VDUserModel> VDUserModel::signedInFrom(const fnd::Value& result)
{
    if (!recordUid(result))
        return nullptr;
    auto user = std::make_shared<VDUserModel>();
    user->setValuesForKeysWithDictionary(result);
    return user;
}

bool VDUserModel::refreshFrom(const fnd::Value& result)
{
    auto named = recordUid(result);
    if (!named || !uid || *named != *uid)
        return false;
    return setValuesForKeysWithDictionary(result);
}

std::vector<uint8_t> VDUserModel::archivedData() const
{
    return fnd::KeyedArchiver::archivedDataWithRootObject(*this);
}

std::shared_ptr<VDUserModel> VDUserModel::unarchive(const std::vector<uint8_t>& data)
{
    return fnd::KeyedUnarchiver::unarchiveObjectWithData<VDUserModel>(data);
}

bool VDUserModel::archiveToUserDefaults() const
{
    return fnd::UserDefaults::standard().setData(archivedData(), VDDefaultsKey::userModel);
}

bool VDUserModel::storeSignOut(bool forgetRecord)
{
    auto& defaults = fnd::UserDefaults::standard();
    defaults.setObject("0", VDDefaultsKey::isLogin);
    if (forgetRecord)
        defaults.removeObjectForKey(VDDefaultsKey::userModel);
    return defaults.synchronize();
}

std::shared_ptr<VDUserModel> VDUserModel::restoreFromUserDefaults()
{
    auto data = fnd::UserDefaults::standard().dataForKey(VDDefaultsKey::userModel);
    if (!data)
        return nullptr;
    auto user = unarchive(*data);
    if (!user) {
        fnd::debugLog("userModel in the user defaults is not a user archive; starting signed out");
        return nullptr;
    }
    if (!isUsableUid(user->uid)) {
        fnd::debugLog("userModel in the user defaults names no user; starting signed out");
        return nullptr;
    }
    return user;
}
