#include "platform/foundation/KeyedUnarchiver.h"

#include "platform/foundation/KeyedArchiver.h"

namespace fnd {

std::optional<KeyedUnarchiver> KeyedUnarchiver::forReadingFromData(const Bytes& data)
{
    Value archive = parseJson(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!archive.is_object())
        return std::nullopt;
    auto name = archive.find("$archiver");
    auto version = archive.find("$version");
    auto root = archive.find("root");
    if (name == archive.end() || *name != KeyedArchiver::kArchiverName)
        return std::nullopt;
    // A later format may change what keys mean; refuse it rather than misread it.
    if (version == archive.end() || !version->is_number_integer() || *version != KeyedArchiver::kVersion)
        return std::nullopt;
    if (root == archive.end() || !root->is_object())
        return std::nullopt;
    return KeyedUnarchiver(std::move(*root));
}

const Value* KeyedUnarchiver::find(const std::string& key) const
{
    auto it = m_root.find(key);
    return it == m_root.end() ? nullptr : &*it;
}

std::optional<std::string> KeyedUnarchiver::decodeObjectForKey(const std::string& key) const
{
    const Value* value = find(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

int64_t KeyedUnarchiver::decodeIntegerForKey(const std::string& key) const
{
    const Value* value = find(key);
    if (!value || !(value->is_number_integer() || value->is_number_unsigned()))
        return 0;
    return value->get<int64_t>();
}

bool KeyedUnarchiver::decodeBoolForKey(const std::string& key) const
{
    const Value* value = find(key);
    return value && value->is_boolean() && value->get<bool>();
}

bool KeyedUnarchiver::containsValueForKey(const std::string& key) const
{
    return find(key) != nullptr;
}

}
