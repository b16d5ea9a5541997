#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The host's application state for one platform, as the server sends it (compared as text).
namespace PlatformState {
inline constexpr std::string_view NotApplied = "0";
inline constexpr std::string_view UnderReview = "1";
inline constexpr std::string_view Live = "2";
inline constexpr std::string_view Rejected = "-1";
}

// One live-streaming platform, from the platform lists, the host's own platforms and the
// platform detail.
class VDPlatformModel : public XXBasicModel {
public:
    StringValue imageUrl;
    StringValue platformId;
    StringValue state;       // PlatformState, as text
    StringValue type;        // "mobile", "pc"; anything else is a game platform
    StringValue need;
    StringValue introduce;
    StringValue plataName;
    StringValue range;

    static const std::array<StringProperty<VDPlatformModel>, 8> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;

    // The list a platform belongs to on the home tab: 0 mobile, 1 PC, 2 games.
    static int listIndexForType(std::optional<std::string_view> type);
    // The state's words in a platform row: "审核中", "已开播", "未通过", else nothing.
    static std::string rowLabelForState(const StringValue& state);
    // The detail screen's button for a state: its title, and whether it invites an application
    // (accent colour) or only tells the state (grey).
    struct StateButton {
        std::string title;
        bool invitesApplication = true;
    };
    static StateButton buttonForState(const StringValue& state);

    bool operator==(const VDPlatformModel&) const = default;
};
