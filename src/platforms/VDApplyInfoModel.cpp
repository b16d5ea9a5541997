/*
 * Maps each of the server's ten keys to a string field of the model, so that a key-by-key fill
 * writes each known value into its field. It also answers two questions about stored values:
 * whether a photo address counts as uploaded, and what text the contact type shows.
 */
#include "platforms/VDApplyInfoModel.h"

#include "account/AccountText.h"

const std::array<XXBasicModel::StringProperty<VDApplyInfoModel>, 10> VDApplyInfoModel::properties = { {
    { "trueName", &VDApplyInfoModel::trueName },
    { "phone", &VDApplyInfoModel::phone },
    { "cardId", &VDApplyInfoModel::cardId },
    { "otherType", &VDApplyInfoModel::otherType },
    { "otherContact", &VDApplyInfoModel::otherContact },
    { "cardIdImage", &VDApplyInfoModel::cardIdImage },
    { "posterImage", &VDApplyInfoModel::posterImage },
    { "lifeImage1", &VDApplyInfoModel::lifeImage1 },
    { "lifeImage2", &VDApplyInfoModel::lifeImage2 },
    { "videoImage", &VDApplyInfoModel::videoImage },
} };

XXBasicModel::StringValue* VDApplyInfoModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<VDApplyInfoModel>(*this, properties, key);
}

bool VDApplyInfoModel::isUploaded(const StringValue& photoUrl)
{
    // An absent address fails before its length is measured, so a one-character address is still
    // not uploaded.
    return photoUrl && accountTextLength(*photoUrl) >= 2;
}

std::string VDApplyInfoModel::otherTypeText() const
{
    return otherType.value_or("(null)");
}
