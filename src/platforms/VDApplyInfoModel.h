#pragma once

#include "account/XXBasicModel.h"

#include <array>
#include <string>
#include <string_view>

// The host's application data as the server keeps it: personal data, one contact and the
// addresses of the four photos. Owned by the application screen that loaded it.
class VDApplyInfoModel : public XXBasicModel {
public:
    StringValue trueName;
    StringValue phone;
    StringValue cardId;
    StringValue otherType;      // "1" QQ, "2" WeChat, "3" e-mail; may arrive as a number
    StringValue otherContact;
    StringValue cardIdImage;
    StringValue posterImage;
    StringValue lifeImage1;
    StringValue lifeImage2;
    StringValue videoImage;

    static const std::array<StringProperty<VDApplyInfoModel>, 10> properties;
    StringValue* stringPropertyForKey(std::string_view key) override;

    // A photo counts as uploaded once its address has at least two characters.
    static bool isUploaded(const StringValue& photoUrl);
    // The contact type as text; "(null)" when absent, which is none of the three codes.
    std::string otherTypeText() const;

    bool operator==(const VDApplyInfoModel&) const = default;
};
