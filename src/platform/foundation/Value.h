#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

// A parsed JSON value, as the phone's JSON parser hands it to the app.
using Value = nlohmann::json;

// The text a value gives when formatted with "%@": strings as they are, integers without
// decimals, reals in their shortest form written out in decimal ("200000", "0.0000001", never
// an exponent), booleans as 1/0, null as "<null>". Server values are compared as this text.
std::string describe(const Value& value);

// Every JSON text from outside (replies, settings, archives, fixtures) is read within these
// limits: deeper nesting would exhaust the stack wherever the value is copied, and a longer text
// the memory.
inline constexpr size_t maxJsonDepth = 256;
inline constexpr size_t maxJsonBytes = 16 * 1024 * 1024;

// Whether a text is within those limits; when not, `error` says which it exceeds.
bool withinJsonLimits(std::string_view text, std::string* error = nullptr);
// Parses a JSON text within the limits. Not JSON, nested deeper than maxJsonDepth or longer
// than maxJsonBytes: a discarded value (is_discarded()), and `error` says which.
Value parseJson(std::string_view text, std::string* error = nullptr);
// The same, throwing std::invalid_argument with the reason.
Value parseJsonOrThrow(std::string_view text);
// The deepest nesting of arrays and objects in a JSON text (strings are skipped), counted only
// up to `stopAbove` + 1.
size_t jsonNestingDepth(std::string_view text, size_t stopAbove = maxJsonDepth);

// describe() of a member, or "" when the value is not an object or has no such member.
std::string describeMember(const Value& object, const std::string& key);

}
