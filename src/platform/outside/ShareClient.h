#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Image;
class ViewController;
}

namespace outside {

// The social-share client library, simulated. It keeps the credentials the app hands it, answers
// returning URLs of the services it was configured for, and records every share; the test driver
// completes a share with the response code the service would send.
class ShareClient {
public:
    // Service identifiers the app names a target by.
    static constexpr const char* WechatSession = "wxsession";
    static constexpr const char* WechatTimeline = "wxtimeline";
    static constexpr const char* QQ = "qq";
    static constexpr const char* QZone = "qzone";
    static constexpr const char* Sina = "sina";

    static constexpr int ResponseSuccess = 200;
    static constexpr int ResponseCancel = 5005;
    static constexpr int ResponseFail = 5010;

    struct Credentials {
        std::string appKey;
        std::string wechatAppId, wechatAppSecret, wechatUrl;
        std::string qqAppId, qqAppKey, qqUrl;
        std::string weiboAppKey, weiboAppSecret, weiboRedirectUrl;
    };

    struct UrlResource {
        int resourceType = 0;   // the client's resource kinds (2 = web page)
        std::string url;
    };

    // What the app sets before a share; read at the moment of the post or sheet.
    struct ShareData {
        std::string title;                          // common title of every service
        std::map<std::string, std::string> links;   // service id -> link of that service
        int wechatMessageType = 0;
        std::optional<UrlResource> urlResource;
    };

    struct Response {
        int responseCode = 0;
        std::string service;   // the service the post went to ("" for a sheet closed without sharing)
    };
    using Completion = std::function<void(const Response&)>;

    struct Share {
        bool sheet = false;                  // share sheet (user picks) or a post to named services
        std::string appKey;                  // sheets name the app key again
        std::vector<std::string> services;   // in the order given
        std::string text;
        std::shared_ptr<ui::Image> image;
        std::string location;
        ShareData data;                      // title, links and resource in force at the share
        std::optional<UrlResource> urlResource;   // the post's own resource, when given
        std::weak_ptr<ui::ViewController> presenter;
        Completion completion;               // post: the result; sheet: the share finished
        std::function<void()> sheetClosed;   // sheet only
        bool completed = false;
    };

    static ShareClient& shared();
    ShareClient();

    // --- credentials (launch) ---
    void setAppKey(const std::string& appKey);
    void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
    void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
    void openNewSinaSSOWithAppKey(const std::string& appKey, const std::string& appSecret,
                                  const std::string& redirectUrl);
    const Credentials& credentials() const { return m_credentials; }

    // A URL the phone handed back to the app. True only for the return schemes of the configured
    // services: "wx<WeChat app id>", "tencent<QQ app id>", "wb<Weibo app key>".
    bool handleOpenURL(const std::string& url);
    void applicationDidBecomeActive();
    const std::vector<std::string>& handledURLs() const { return m_handledUrls; }
    int becameActiveCount() const { return m_becameActive; }

    // --- sharing ---
    ShareData& data() { return m_data; }
    // The client's own sheet of services.
    void presentSnsIconSheetView(const std::shared_ptr<ui::ViewController>& presenter, const std::string& appKey,
                                 const std::string& text, std::shared_ptr<ui::Image> image,
                                 const std::vector<std::string>& services, Completion finished,
                                 std::function<void()> sheetClosed = nullptr);
    // A post straight to the named services (the app names one).
    void postSNSWithTypes(const std::vector<std::string>& services, const std::string& text,
                          std::shared_ptr<ui::Image> image, const std::string& location,
                          std::optional<UrlResource> urlResource,
                          const std::shared_ptr<ui::ViewController>& presenter, Completion completion);

    // --- the test driver's side ---
    const std::vector<Share>& shares() const { return m_shares; }
    const Share* lastShare() const { return m_shares.empty() ? nullptr : &m_shares.back(); }
    // Completes the oldest share not yet completed with `responseCode` (for a sheet: as the
    // service the user picked, `service`). False when none is waiting.
    bool completeShare(int responseCode, const std::string& service = "");
    // The user closes the oldest open sheet without sharing.
    bool closeSheet();
    void reset();

private:
    Share* oldestOpen();

    Credentials m_credentials;
    ShareData m_data;
    std::vector<Share> m_shares;
    std::vector<std::string> m_handledUrls;
    int m_becameActive = 0;
};

}
