#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <optional>
#include <string>

// One bound bank card as the card list's reply gives it.
class VDBankCardModel : public XXBasicModel {
public:
    StringValue Id;   // the server's id of the bound card
    StringValue bankName;
    StringValue cardNumber;

    // The id when the server can tell the card by it: digits that are not all zeros. Without it
    // an unbinding would name no card, and a withdrawal would go with "bId" empty or 0, which the
    // server reads as Alipay; such a card can be neither chosen nor unbound.
    std::optional<std::string> usableId() const;

    static const std::array<StringProperty<VDBankCardModel>, 3> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;
};
