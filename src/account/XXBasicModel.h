#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

// Base of every model filled from a server reply. A model names its string properties in a
// table (key → member); filling from a reply's object sets the members whose names match and
// ignores every other member.
class XXBasicModel {
public:
    // A string property that may be absent.
    using StringValue = std::optional<std::string>;

    template<typename Model>
    struct StringProperty {
        const char* key;
        StringValue Model::*member;
    };

    virtual ~XXBasicModel() = default;

    // Fills the model from a JSON object. Strings are stored as they are, numbers and booleans
    // as the text "%@" gives them, null clears the property; members without a property, and
    // arrays or objects under a string property's name, are ignored. A property whose member is
    // missing keeps its value. Returns false (and changes nothing) when `dictionary` is not an
    // object.
    bool setValuesForKeysWithDictionary(const fnd::Value& dictionary);

    // One member. Subclasses with properties of other kinds override this and call the base for
    // the rest.
    virtual void setValueForKey(const fnd::Value& value, const std::string& key);
    // Called for a key without a property: ignored.
    virtual void setValueForUndefinedKey(const fnd::Value& value, const std::string& key);

    // The string property named `key`, or nullptr when the model has none.
    virtual StringValue* stringPropertyForKey(std::string_view key) { (void)key; return nullptr; }
    const StringValue* stringPropertyForKey(std::string_view key) const
    {
        return const_cast<XXBasicModel*>(this)->stringPropertyForKey(key);
    }

    bool operator==(const XXBasicModel&) const = default;

protected:
    template<typename Model>
    static StringValue* findProperty(Model& model, std::span<const StringProperty<Model>> table, std::string_view key)
    {
        for (const auto& property : table) {
            if (key == property.key)
                return &(model.*(property.member));
        }
        return nullptr;
    }
};
