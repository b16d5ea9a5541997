#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

// Reads what KeyedArchiver wrote. Bytes that are not such an archive are refused (nullopt /
// nullptr), never thrown at the caller. A missing key, or one holding another type, decodes as
// unset. An object takes part by offering `void initWithCoder(const KeyedUnarchiver&)`.
class KeyedUnarchiver {
public:
    using Bytes = std::vector<uint8_t>;

    static std::optional<KeyedUnarchiver> forReadingFromData(const Bytes& data);

    std::optional<std::string> decodeObjectForKey(const std::string& key) const;
    // 0 when missing.
    int64_t decodeIntegerForKey(const std::string& key) const;
    // false when missing.
    bool decodeBoolForKey(const std::string& key) const;
    bool containsValueForKey(const std::string& key) const;

    template<typename T>
    static std::shared_ptr<T> unarchiveObjectWithData(const Bytes& data)
    {
        auto coder = forReadingFromData(data);
        if (!coder)
            return nullptr;
        auto object = std::make_shared<T>();
        object->initWithCoder(*coder);
        return object;
    }

private:
    explicit KeyedUnarchiver(Value root)
        : m_root(std::move(root))
    {
    }
    const Value* find(const std::string& key) const;

    Value m_root;
};

}
