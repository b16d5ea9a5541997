#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <string_view>

// One banner of the home tab.
class VDAdvertisementModel : public XXBasicModel {
public:
    StringValue imageUrl;
    StringValue jumpUrl;   // the page a tap opens
    StringValue title;     // not shown

    static const std::array<StringProperty<VDAdvertisementModel>, 3> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;
};
