#include "net/RequestToken.h"

#include "net/MD5.h"
#include "net/NetworkDate.h"
#include "net/RequestLog.h"
#include "platform/foundation/Settings.h"

TokenSigner TokenSigner::current()
{
    const auto& settings = fnd::Settings::shared();
    return { settings.sign_prefix, settings.api_host, settings.sign_suffix };
}

std::string TokenSigner::token(const std::string& path, const std::string& date) const
{
    return MD5(prefix + host + "/" + path + date + suffix);
}

std::string requestToken(const std::string& path, const std::string& date)
{
    return TokenSigner::current().token(path, date);
}

std::string requestToken(const std::string& path)
{
    std::string date = NetworkDate::getInternetDateWithFormartString("yyyyMMdd");
    RequestLog::debug("time == " + date);
    return requestToken(path, date);
}
