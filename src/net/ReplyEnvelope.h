#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The "errorcode" values the screens test.
namespace ErrorCode {
inline constexpr std::string_view Ok = "00000:ok";
inline constexpr std::string_view Failed = "00000:failed";          // the server refused the operation
inline constexpr std::string_view UserExists = "10003";             // phone number already registered
inline constexpr std::string_view WrongCode = "10005";              // wrong SMS verification code
inline constexpr std::string_view WrongPassword = "10006";
inline constexpr std::string_view LoginBarred = "10007";
inline constexpr std::string_view NothingStored = "10008";          // empty list, no further page, no record
inline constexpr std::string_view TaskTimedOut = "10010";
inline constexpr std::string_view NoSuchUser = "10011";
inline constexpr std::string_view OneWithdrawalPerDay = "10012";
}

// Reading the reply every request gets: {"errorcode": ..., "result": ..., "total": ...}.
class ReplyEnvelope {
public:
    // "errorcode" as text ("" when the reply is not an object or has none).
    static std::string errorcode(const fnd::Value& reply);
    static bool isOk(const fnd::Value& reply);
    // "result", or null when absent.
    static const fnd::Value& result(const fnd::Value& reply);
    // The records of a list, in order: the elements that are objects. Anything else in a list
    // (a number, a text, null, a nested list) is no record; read as one it would become a blank
    // row whose tap opens nothing, so it is skipped. A value that is no list has no records.
    static std::vector<std::reference_wrapper<const fnd::Value>> records(const fnd::Value& list);
    // "total" read as an integer from a number or a numeric string; 0 when absent or not numeric.
    static long long total(const fnd::Value& reply);
    // Any member read as "total" is ("count", "goodNum", "isHeart").
    static long long integerMember(const fnd::Value& reply, const std::string& key);
};
