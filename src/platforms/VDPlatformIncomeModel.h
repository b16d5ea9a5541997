#pragma once

#include "account/XXBasicModel.h"

#include <array>

// One live record of a platform: a month's days, hours and amounts. The balance screen fills
// the same record from its income analysis.
class VDPlatformIncomeModel : public XXBasicModel {
public:
    StringValue addMoney;
    StringValue floorMoney;
    StringValue liveDay;
    StringValue liveName;      // the record's heading
    StringValue liveTime;
    StringValue totalMoney;    // a decimal number as text
    StringValue platName;

    static const std::array<StringProperty<VDPlatformIncomeModel>, 7> properties;

    StringValue* stringPropertyForKey(std::string_view key) override;

    bool operator==(const VDPlatformIncomeModel&) const = default;
};
