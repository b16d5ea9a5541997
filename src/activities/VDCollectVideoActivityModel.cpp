/*
 * Fills an activity record from a reply. Every key except "joinPerson" goes to the base class,
 * which finds the string field through stringPropertyForKey and the name-to-member table.
 * "joinPerson" is stored as the raw list of values.
 */
#include "activities/VDCollectVideoActivityModel.h"

using ActivityModel = VDCollectVideoActivityModel;

// The 14 entries must match the array size declared with the member; "headurl" and "headUrl" are
// separate keys bound to separate fields.
const std::array<XXBasicModel::StringProperty<ActivityModel>, 14> ActivityModel::properties = { {
    { "Id", &ActivityModel::Id },
    { "author", &ActivityModel::author },
    { "barring", &ActivityModel::barring },
    { "headurl", &ActivityModel::headurl },
    { "introduce", &ActivityModel::introduce },
    { "money", &ActivityModel::money },
    { "overtime", &ActivityModel::overtime },
    { "title", &ActivityModel::title },
    { "showUrl", &ActivityModel::showUrl },
    { "beginTime", &ActivityModel::beginTime },
    { "endTime", &ActivityModel::endTime },
    { "headUrl", &ActivityModel::headUrl },
    { "joinCount", &ActivityModel::joinCount },
    { "wantInfo", &ActivityModel::wantInfo },
} };

XXBasicModel::StringValue* ActivityModel::stringPropertyForKey(std::string_view key)
{
    return findProperty<ActivityModel>(*this, properties, key);
}

void ActivityModel::setValueForKey(const fnd::Value& value, const std::string& key)
{
    if (key != "joinPerson") {
        XXBasicModel::setValueForKey(value, key);
        return;
    }
    // Anything but a list (null included) means "nobody".
    joinPerson.clear();
    if (value.is_array())
        joinPerson.assign(value.begin(), value.end());
}

// For example "age 18+$own work" becomes "age 18+\nown work"; an absent wantInfo gives "".
std::string ActivityModel::wantInfoLines() const
{
    std::string lines = wantInfo.value_or("");
    for (char& c : lines) {
        if (c == '$')
            c = '\n';
    }
    return lines;
}
