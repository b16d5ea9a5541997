#pragma once

#include "account/XXBasicModel.h"

#include <array>

// One bound bank card as the card list's reply gives it.
class VDBankCardModel : public XXBasicModel {
public:
    StringValue Id;   // the server's id of the bound card
    StringValue bankName;
    StringValue cardNumber;

    static const std::array<StringProperty<VDBankCardModel>, 3> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;
};
