/*
 * Binds the eight platform keys to their text fields through a lookup table. It also turns a
 * platform's type and state text into its home-tab list index, its row label and its detail
 * button.
 */
#include "platforms/VDPlatformModel.h"

const std::array<XXBasicModel::StringProperty<VDPlatformModel>, 8> VDPlatformModel::properties = { {
    { "imageUrl", &VDPlatformModel::imageUrl },
    { "platformId", &VDPlatformModel::platformId },
    { "state", &VDPlatformModel::state },
    { "type", &VDPlatformModel::type },
    { "need", &VDPlatformModel::need },
    { "introduce", &VDPlatformModel::introduce },
    { "plataName", &VDPlatformModel::plataName },
    { "range", &VDPlatformModel::range },
} };

XXBasicModel::StringValue* VDPlatformModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDPlatformModel>(*this, properties, key);
}

int VDPlatformModel::listIndexForType(std::optional<std::string_view> type)
{
    // An absent type compares unequal to both strings, so it falls to the games list, index 2,
    // like any unknown text.
    if (type == "mobile")
        return 0;
    if (type == "pc")
        return 1;
    return 2;
}

std::string VDPlatformModel::rowLabelForState(const StringValue& state)
{
    if (!state)
        return "";
    if (*state == PlatformState::UnderReview)
        return "审核中";
    if (*state == PlatformState::Live)
        return "已开播";
    if (*state == PlatformState::Rejected)
        return "未通过";
    // `NotApplied` and unknown states both show no words in a row.
    return "";
}

VDPlatformModel::StateButton VDPlatformModel::buttonForState(const StringValue& state)
{
    if (state == PlatformState::UnderReview)
        return { "审核中", false };
    if (state == PlatformState::Live)
        return { "已开播", false };
    if (state == PlatformState::Rejected)
        return { "审核未通过", false };
    // An absent or unknown state gets the same inviting "立即申请" button as `NotApplied`. The detail
    // screen disables that button for any state but "0".
    return { "立即申请", true };
}
