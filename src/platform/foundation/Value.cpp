#include "platform/foundation/Value.h"

#include <charconv>

namespace fnd {

std::string describe(const Value& value)
{
    switch (value.type()) {
    case Value::value_t::string:
        return value.get_ref<const std::string&>();
    case Value::value_t::number_integer:
        return std::to_string(value.get<int64_t>());
    case Value::value_t::number_unsigned:
        return std::to_string(value.get<uint64_t>());
    case Value::value_t::number_float: {
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        return std::string(buffer, result.ptr);
    }
    case Value::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    case Value::value_t::null:
        return "<null>";
    default:
        return value.dump();
    }
}

std::string describeMember(const Value& object, const std::string& key)
{
    if (!object.is_object())
        return "";
    auto it = object.find(key);
    return it == object.end() ? "" : describe(*it);
}

}
