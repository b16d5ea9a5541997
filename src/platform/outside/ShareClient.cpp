#include "platform/outside/ShareClient.h"

#include <algorithm>
#include <cctype>

namespace outside {

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The scheme of a URL ("wx123" of "wx123://oauth?code=1"), lower-cased; "" when there is none.
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (unsigned char c : scheme)
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    return lower(scheme);
}

}

ShareClient& ShareClient::shared()
{
    static ShareClient client;
    return client;
}

ShareClient::ShareClient() = default;

void ShareClient::reset()
{
    m_credentials = {};
    m_data = {};
    m_shares.clear();
    m_handledUrls.clear();
    m_becameActive = 0;
}

void ShareClient::setAppKey(const std::string& appKey)
{
    m_credentials.appKey = appKey;
}

void ShareClient::setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url)
{
    m_credentials.wechatAppId = appId;
    m_credentials.wechatAppSecret = appSecret;
    m_credentials.wechatUrl = url;
}

void ShareClient::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url)
{
    m_credentials.qqAppId = appId;
    m_credentials.qqAppKey = appKey;
    m_credentials.qqUrl = url;
}

void ShareClient::openNewSinaSSOWithAppKey(const std::string& appKey, const std::string& appSecret,
                                           const std::string& redirectUrl)
{
    m_credentials.weiboAppKey = appKey;
    m_credentials.weiboAppSecret = appSecret;
    m_credentials.weiboRedirectUrl = redirectUrl;
}

bool ShareClient::handleOpenURL(const std::string& url)
{
    std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    // Only a service we were configured for may hand a result back; an unset id matches nothing.
    std::vector<std::string> accepted;
    if (!m_credentials.wechatAppId.empty()) {
        // WeChat ids carry their "wx" already; the return scheme is the id itself.
        std::string id = lower(m_credentials.wechatAppId);
        accepted.push_back(id.rfind("wx", 0) == 0 ? id : "wx" + id);
    }
    if (!m_credentials.qqAppId.empty())
        accepted.push_back("tencent" + lower(m_credentials.qqAppId));
    if (!m_credentials.weiboAppKey.empty())
        accepted.push_back("wb" + lower(m_credentials.weiboAppKey));
    if (std::find(accepted.begin(), accepted.end(), scheme) == accepted.end())
        return false;
    m_handledUrls.push_back(url);
    return true;
}

void ShareClient::applicationDidBecomeActive()
{
    ++m_becameActive;
}

void ShareClient::presentSnsIconSheetView(const std::shared_ptr<ui::ViewController>& presenter,
                                          const std::string& appKey, const std::string& text,
                                          std::shared_ptr<ui::Image> image,
                                          const std::vector<std::string>& services, Completion finished,
                                          std::function<void()> sheetClosed)
{
    Share share;
    share.sheet = true;
    share.appKey = appKey;
    share.services = services;
    share.text = text;
    share.image = std::move(image);
    share.data = m_data;
    share.presenter = presenter;
    share.completion = std::move(finished);
    share.sheetClosed = std::move(sheetClosed);
    m_shares.push_back(std::move(share));
}

void ShareClient::postSNSWithTypes(const std::vector<std::string>& services, const std::string& text,
                                   std::shared_ptr<ui::Image> image, const std::string& location,
                                   std::optional<UrlResource> urlResource,
                                   const std::shared_ptr<ui::ViewController>& presenter, Completion completion)
{
    Share share;
    share.services = services;
    share.text = text;
    share.image = std::move(image);
    share.location = location;
    share.data = m_data;
    share.urlResource = std::move(urlResource);
    share.presenter = presenter;
    share.completion = std::move(completion);
    m_shares.push_back(std::move(share));
}

ShareClient::Share* ShareClient::oldestOpen()
{
    for (auto& share : m_shares)
        if (!share.completed)
            return &share;
    return nullptr;
}

bool ShareClient::completeShare(int responseCode, const std::string& service)
{
    Share* share = oldestOpen();
    if (!share)
        return false;
    share->completed = true;
    Response response { responseCode, service };
    if (response.service.empty() && !share->sheet && !share->services.empty())
        response.service = share->services.front();
    // The callback may start another share, which can move the vector's elements.
    auto completion = share->completion;
    if (completion)
        completion(response);
    return true;
}

bool ShareClient::closeSheet()
{
    for (auto& share : m_shares) {
        if (share.completed || !share.sheet)
            continue;
        share.completed = true;
        auto closed = share.sheetClosed;
        if (closed)
            closed();
        return true;
    }
    return false;
}

}
