#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace fnd {

// A parsed JSON value, as the phone's JSON parser hands it to the app.
using Value = nlohmann::json;

// The text a value gives when formatted with "%@": strings as they are, integers without
// decimals, reals in their shortest form, booleans as 1/0, null as "<null>". Server values are
// compared as this text.
std::string describe(const Value& value);

// describe() of a member, or "" when the value is not an object or has no such member.
std::string describeMember(const Value& object, const std::string& key);

}
