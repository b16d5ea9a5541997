/*
 * Turns JSON values into display text and screens outside JSON before parsing it. withinJsonLimits
 * checks the byte length, then the nesting depth through jsonNestingDepth. parseJson runs that
 * check and only then parses, giving back a discarded value plus a reason instead of throwing;
 * parseJsonOrThrow turns that reason into std::invalid_argument.
 */
#include "platform/foundation/Value.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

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
        // The shortest digits that read back as the same double, always written out in decimal
        // ("200000", never "2e+05"): every reader of the text takes it as a plain number.
        const double number = value.get<double>();
        if (number == 0)
            return "0";   // -0.0 as well: no amount shows a minus sign before nothing
        // The longest such text is that of the smallest double, 4.9e-324: 326 characters.
        char buffer[400];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
        // If the fixed text does not fit the buffer, dump() gives the library's own form instead.
        if (result.ec != std::errc())
            return value.dump();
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

size_t jsonNestingDepth(std::string_view text, size_t stopAbove)
{
    size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    // Brackets inside strings do not count, an escaped quote does not end a string, and a closer
    // with no opener is ignored so depth never drops below zero: {"a":"[[","b":[1]} gives 2.
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops at the first opener past stopAbove, so a deep text is not scanned to its end:
            // with the default 256, the 257th level returns 257.
            if (deepest > stopAbove)
                return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool withinJsonLimits(std::string_view text, std::string* error)
{
    auto refuse = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return false;
    };
    // Length is checked first, so an oversized text is never scanned for depth.
    if (text.size() > maxJsonBytes)
        return refuse("longer than " + std::to_string(maxJsonBytes) + " bytes");
    if (jsonNestingDepth(text) > maxJsonDepth)
        return refuse("nested deeper than " + std::to_string(maxJsonDepth) + " levels");
    return true;
}

Value parseJson(std::string_view text, std::string* error)
{
    auto refuse = [&](std::string why) {
        if (error)
            *error = std::move(why);
        return Value(Value::value_t::discarded);
    };
    // The reason is already in error, so refuse is not called here.
    if (!withinJsonLimits(text, error))
        return Value(Value::value_t::discarded);
    // A non-throwing parse: malformed text comes back discarded rather than raising an exception.
    Value value = Value::parse(text, nullptr, false);
    if (value.is_discarded())
        return refuse("not JSON");
    return value;
}

Value parseJsonOrThrow(std::string_view text)
{
    std::string error;
    Value value = parseJson(text, &error);
    if (value.is_discarded())
        throw std::invalid_argument(error);
    return value;
}

}
