// Feeds arbitrary bytes as a server's reply through what every request does with one: the HTTP
// client's reading of status, content type and body, the reply envelope, and the signed-in user
// filled from "result" and stored and read back. The input is two bytes of status, the content
// type up to a newline, then the body. Besides not crashing: a reply is an object or an array,
// and a stored user reads back as it was.

#include "account/VDUserModel.h"
#include "net/ReplyEnvelope.h"
#include "platform/http/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    http::HttpClient::Outcome outcome;
    outcome.status = (data[0] << 8 | data[1]) % 600;
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    size_t newline = rest.find('\n');
    outcome.contentType = std::string(rest.substr(0, newline));
    outcome.body = newline == std::string_view::npos ? std::string() : std::string(rest.substr(newline + 1));

    auto result = http::HttpClient::readJsonReply(outcome);
    auto* reply = std::get_if<fnd::Value>(&result);
    if (!reply) {
        check(!std::get<http::Error>(result).message.empty());
        return 0;
    }
    check(reply->is_object() || reply->is_array());
    // What the screens read of every reply; a copy as a screen keeps one.
    fnd::Value kept = *reply;
    (void)ReplyEnvelope::errorcode(kept);
    (void)ReplyEnvelope::isOk(kept);
    (void)ReplyEnvelope::total(kept);
    const fnd::Value& payload = ReplyEnvelope::result(kept);
    (void)fnd::describe(payload);

    VDUserModel user;
    if (user.setValuesForKeysWithDictionary(payload)) {
        auto back = VDUserModel::unarchive(user.archivedData());
        check(back && *back == user);
    }
    return 0;
}
