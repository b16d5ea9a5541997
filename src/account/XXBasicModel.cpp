#include "account/XXBasicModel.h"

bool XXBasicModel::setValuesForKeysWithDictionary(const fnd::Value& dictionary)
{
    if (!dictionary.is_object())
        return false;
    for (const auto& [key, value] : dictionary.items())
        setValueForKey(value, key);
    return true;
}

void XXBasicModel::setValueForKey(const fnd::Value& value, const std::string& key)
{
    StringValue* property = stringPropertyForKey(key);
    if (!property) {
        setValueForUndefinedKey(value, key);
        return;
    }
    // A null would otherwise reach screens as the text "<null>" (or break string handling);
    // the server means "no value".
    if (value.is_null()) {
        property->reset();
        return;
    }
    if (value.is_structured())
        return;
    *property = fnd::describe(value);
}

void XXBasicModel::setValueForUndefinedKey(const fnd::Value&, const std::string&)
{
}
