#include "platform/foundation/KeyedArchiver.h"

namespace fnd {

void KeyedArchiver::encodeObject(const std::optional<std::string>& value, const std::string& key)
{
    if (value)
        m_root[key] = *value;
    else
        m_root.erase(key);
}

void KeyedArchiver::encodeInteger(int64_t value, const std::string& key)
{
    m_root[key] = value;
}

void KeyedArchiver::encodeBool(bool value, const std::string& key)
{
    m_root[key] = value;
}

KeyedArchiver::Bytes KeyedArchiver::encodedData() const
{
    Value archive = {
        { "$archiver", kArchiverName },
        { "$version", kVersion },
        { "root", m_root },
    };
    // Invalid UTF-8 in a field is stored with replacement characters instead of failing the save.
    std::string text = archive.dump(-1, ' ', false, Value::error_handler_t::replace);
    return Bytes(text.begin(), text.end());
}

}
