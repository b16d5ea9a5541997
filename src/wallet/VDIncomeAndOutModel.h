#pragma once

#include "account/XXBasicModel.h"

#include <array>

// One income or expense record of the detail list.
class VDIncomeAndOutModel : public XXBasicModel {
public:
    StringValue iconUrl;
    StringValue platName;
    StringValue addTime;
    StringValue totalMoney;   // decimal text; above zero is income

    static const std::array<StringProperty<VDIncomeAndOutModel>, 4> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;
};
