#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

// Encodes an object's fields under keys into bytes:
//   {"$archiver":"VardlyKeyedArchiver","$version":1,"root":{<key>: <value>, ...}}
// An object takes part by offering `void encodeWithCoder(KeyedArchiver&) const`.
class KeyedArchiver {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* kArchiverName = "VardlyKeyedArchiver";
    static constexpr int kVersion = 1;

    // An absent value leaves the key out, so it decodes as absent again.
    void encodeObject(const std::optional<std::string>& value, const std::string& key);
    void encodeInteger(int64_t value, const std::string& key);
    void encodeBool(bool value, const std::string& key);

    Bytes encodedData() const;

    template<typename T>
    static Bytes archivedDataWithRootObject(const T& object)
    {
        KeyedArchiver archiver;
        object.encodeWithCoder(archiver);
        return archiver.encodedData();
    }

private:
    Value m_root = Value::object();
};

}
