#include "net/RequestToken.h"

#include "net/MD5.h"
#include "net/NetworkDate.h"
#include "net/RequestLog.h"
#include "platform/foundation/Settings.h"

std::string requestToken(const std::string& path, const std::string& date)
{
    const auto& settings = fnd::Settings::shared();
    return MD5(settings.sign_prefix + settings.api_host + "/" + path + date + settings.sign_suffix);
}

std::string requestToken(const std::string& path)
{
    std::string date = NetworkDate::getInternetDateWithFormartString("yyyyMMdd");
    RequestLog::debug("time == " + date);
    return requestToken(path, date);
}
