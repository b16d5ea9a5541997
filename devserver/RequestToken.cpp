#include "devserver/RequestToken.h"

#include "platform/foundation/PercentDecoding.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace devserver {

RequestToken::Parts RequestToken::split(const std::string& rawTarget)
{
    Parts parts;
    std::string text = rawTarget;
    if (!text.empty() && text.front() == '/')
        text.erase(0, 1);
    parts.signedText = text;

    const size_t question = text.find('?');
    if (question == std::string::npos)
        return parts;

    const std::string query = text.substr(question + 1);
    static const std::string kWhole = "token=";
    if (query.compare(0, kWhole.size(), kWhole) == 0 && query.find('&') == std::string::npos) {
        parts.token = query.substr(kWhole.size());
        parts.signedText = text.substr(0, question);
        parts.tokenIsWholeQuery = true;
        return parts;
    }

    static const std::string kMember = "&token=";
    const size_t member = text.rfind(kMember);
    if (member == std::string::npos || member < question)
        return parts;
    const std::string value = text.substr(member + kMember.size());
    if (value.find('&') != std::string::npos)
        return parts;
    parts.token = value;
    parts.signedText = text.substr(0, member);
    return parts;
}

std::string RequestToken::md5Hex(const std::string& bytes)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw std::runtime_error("MD5 is not available");
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

std::string RequestToken::expected(const std::string& prefix, const std::string& hostUrl,
                                   const std::string& signedText, const std::string& day,
                                   const std::string& suffix)
{
    return md5Hex(prefix + hostUrl + "/" + signedText + day + suffix);
}

std::string RequestToken::decode(const std::string& text, bool formPlus)
{
    return fnd::percentDecode(text, formPlus);
}

std::map<std::string, std::string> RequestToken::parseQuery(const std::string& query)
{
    std::map<std::string, std::string> members;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string item = query.substr(start, end - start);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            const std::string key = decode(item.substr(0, equals), true);
            const std::string value = equals == std::string::npos ? "" : decode(item.substr(equals + 1), true);
            members.emplace(key, value);
        }
        start = end + 1;
    }
    return members;
}

}
