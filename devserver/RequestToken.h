#pragma once

#include <map>
#include <optional>
#include <string>

namespace devserver {

// The day-dependent token every API GET carries, and the pieces of a raw request target it is
// checked over.
class RequestToken {
public:
    struct Parts {
        // The target without its leading "/" and without the token member: the text the client
        // signed ("user/memberlogin?phone=1&pwd=x").
        std::string signedText;
        // The token as sent; nullopt when the target carries none.
        std::optional<std::string> token;
        // True for the "path?token=..." form (a path without a query of its own).
        bool tokenIsWholeQuery = false;
    };

    // Splits a raw target ("/user/x?a=1&token=..." or "/platform/getBanner?token=...").
    static Parts split(const std::string& rawTarget);
    // Lower-case hex MD5 of the bytes.
    static std::string md5Hex(const std::string& bytes);
    // The token the client must have sent: MD5 of prefix, host URL, "/", the signed text, the
    // day ("yyyyMMdd") and suffix.
    static std::string expected(const std::string& prefix, const std::string& hostUrl,
                                const std::string& signedText, const std::string& day,
                                const std::string& suffix);

    // Percent-decoding ("+" as a blank when formPlus is set); a broken escape stays as it is.
    static std::string decode(const std::string& text, bool formPlus);
    // The decoded members of a query or form body; a repeated key keeps its first value.
    static std::map<std::string, std::string> parseQuery(const std::string& query);
};

}
