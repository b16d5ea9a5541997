/*
 * Runs the app's lifecycle. On launch it restores the signed-in user, configures the share client
 * from settings and connects the push client, whose callbacks reach this delegate through weak
 * references. After a device token registers, it waits, reports the push registration id with the
 * user id to the server and, if the reply names a version newer than the installed one, offers an
 * update. Network reachability is kept as a text state in the shared instance. Remote
 * notifications reset the icon badge, post "needToReload" and show an alert.
 */
#include "app/AppDelegate.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/http/Reachability.h"
#include "platform/outside/ShareClient.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Holds one delegate per process; shared() fills the slot on first use, and setShared can replace
// it.
std::shared_ptr<AppDelegate>& sharedSlot()
{
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The dot-separated parts of a version, each read as its leading digits (none reads as 0).
std::vector<long long> versionParts(const std::string& version)
{
    // E.g. "1.12b.3" gives {1, 12, 3}, while "" gives {0} and "v2" gives {0}.
    std::vector<long long> parts;
    size_t start = 0;
    while (true) {
        size_t dot = version.find('.', start);
        std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        long long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                break;
            // Capped at 999,999,999,999, so a long run of digits cannot overflow.
            value = std::min(value * 10 + (c - '0'), 999'999'999'999LL);
        }
        parts.push_back(value);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

}

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    auto& slot = sharedSlot();
    // Created lazily with make_shared, which the weak_from_this and shared_from_this calls below
    // rely on.
    if (!slot)
        slot = std::make_shared<AppDelegate>();
    return slot;
}

void AppDelegate::setShared(std::shared_ptr<AppDelegate> delegate)
{
    sharedSlot() = std::move(delegate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::restoreUserModel()
{
    // Nothing stored, or nothing readable: the app starts signed out.
    if (auto user = VDUserModel::restoreFromUserDefaults())
        userModel = std::move(user);
}

bool AppDelegate::isOffline()
{
    const auto& state = shared()->netState;
    // Only a known "0" counts as offline; no state yet, Wi-Fi or mobile data does not.
    return state && *state == "0";
}

std::optional<std::string> AppDelegate::netStateForStatus(http::ReachabilityStatus status)
{
    switch (status) {
    case http::ReachabilityStatus::Unknown:
    // An unknown status is reported as Wi-Fi, so it never reads as offline.
    case http::ReachabilityStatus::ViaWiFi:
        return "wifi";
    case http::ReachabilityStatus::NotReachable:
        return "0";
    case http::ReachabilityStatus::ViaWWAN:
        return "移动网络";
    }
    // Reached only by a status outside the four cases, which leaves netState as it was.
    return std::nullopt;
}

void AppDelegate::applyReachabilityStatus(http::ReachabilityStatus status)
{
    if (auto state = netStateForStatus(status))
        shared()->netState = std::move(state);
}

// --- launch ---

bool AppDelegate::didFinishLaunching(ui::Application&, const fnd::Value& launchOptions)
{
    return didFinishLaunchingWithOptions(launchOptions);
}

// The share services are configured from settings before the push client starts, and the badge is
// cleared last.
bool AppDelegate::didFinishLaunchingWithOptions(const fnd::Value& launchOptions)
{
    restoreUserModel();

    const auto& settings = fnd::Settings::shared();
    auto& share = outside::ShareClient::shared();
    share.setAppKey(settings.share_app_key);
    share.setWXAppId(settings.wechat_app_id, settings.wechat_app_secret, settings.web_host);
    share.setQQWithAppId(settings.qq_app_id, settings.qq_app_key, settings.web_host);
    share.openNewSinaSSOWithAppKey(settings.weibo_app_key, settings.weibo_app_secret, settings.weibo_redirect_url);

    BellcastApplication(launchOptions);

    ui::Application::shared().applicationIconBadgeNumber = 0;
    outside::PushClient::shared().resetBadge();
    return true;
}

void AppDelegate::BellcastApplication(const fnd::Value& launchOptions)
{
    // The callbacks are connected before registering, so whatever the push client hands back
    // during registration finds them in place.
    connectPushClient();
    auto& push = outside::PushClient::shared();
    push.registerForRemoteNotificationTypes(outside::PushClient::Badge | outside::PushClient::Sound
                                            | outside::PushClient::Alert);
    const auto& settings = fnd::Settings::shared();
    push.setup(launchOptions, settings.push_app_key, settings.push_channel, true);
}

// The push client plays the phone's part: what it hands back reaches this delegate while it lives.
void AppDelegate::connectPushClient()
{
    auto& push = outside::PushClient::shared();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Each callback holds the delegate weakly, so the push client never keeps it alive, and events
    // that arrive after it is gone are dropped.
    push.didRegisterForRemoteNotifications = [weak](const std::string& token) {
        if (auto self = weak.lock())
            self->didRegisterForRemoteNotificationsWithDeviceToken(token);
    };
    // The phone calls the form with a completion when the delegate has it.
    push.didReceiveRemoteNotification = [weak](const fnd::Value& userInfo) {
        if (auto self = weak.lock())
            self->didReceiveRemoteNotification(userInfo, {});
    };
    push.didReceiveLocalNotification = [weak](const outside::PushClient::LocalNotification& notification) {
        if (auto self = weak.lock())
            self->didReceiveLocalNotification(notification);
    };
}

// --- application events ---

bool AppDelegate::openURL(const std::string& url, const std::string&)
{
    const auto& settings = fnd::Settings::shared();
    auto colon = url.find(':');
    // No colon, or a colon as the first character, means no scheme, so the URL is refused.
    if (colon == std::string::npos || colon == 0)
        return false;
    const std::string scheme = lowerCase(url.substr(0, colon));
    std::vector<std::string> accepted;
    if (!settings.wechat_app_id.empty())
        accepted.push_back(lowerCase(settings.wechat_app_id));
    if (!settings.qq_app_id.empty())
        accepted.push_back("tencent" + lowerCase(settings.qq_app_id));
    if (!settings.weibo_app_key.empty())
        accepted.push_back("wb" + lowerCase(settings.weibo_app_key));
    // Only schemes built from configured ids are passed on, e.g. "wb" plus the Weibo key; a
    // setting left empty adds no scheme, and case is ignored on both sides.
    if (std::find(accepted.begin(), accepted.end(), scheme) == accepted.end())
        return false;
    return outside::ShareClient::shared().handleOpenURL(url);
}

void AppDelegate::applicationDidBecomeActive()
{
    outside::ShareClient::shared().applicationDidBecomeActive();
}

void AppDelegate::applicationWillResignActive()
{
}

void AppDelegate::applicationDidEnterBackground()
{
    resetBadge();
}

void AppDelegate::applicationWillEnterForeground()
{
    resetBadge();
}

void AppDelegate::applicationWillTerminate()
{
    resetBadge();
}

void AppDelegate::resetBadge()
{
    // Clears both the push service's badge count and the icon's; backgrounding, foregrounding,
    // termination and every notification alert all call this.
    outside::PushClient::shared().resetBadge();
    ui::Application::shared().applicationIconBadgeNumber = 0;
}

// --- push ---

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken)
{
    outside::PushClient::shared().registerDeviceToken(deviceToken);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The report waits registrationReportDelay on the main run loop and is skipped if the delegate
    // has gone by then.
    fnd::RunLoop::main().after(registrationReportDelay, [weak] {
        if (auto self = weak.lock())
            self->BellcastGetRegistrationID();
    });
}

void AppDelegate::BellcastGetRegistrationID()
{
    const std::string registrationId = outside::PushClient::shared().registrationID();
    std::optional<std::string> uid;
    // When signed out, or when the uid is empty, the report sends "0" as the uId.
    if (userModel)
        uid = userModel->uid;
    fnd::debugLog("registerID -------->> %@  %@", registrationId, uid);

    // The uid comes from the server and the registration id from the push service: escaped one
    // by one, each stays one query value.
    const std::string path = accountQuery("user/getVersion", { { "uId", uid && !uid->empty() ? *uid : std::string("0") },
                                                               { "device", "ios" },
                                                               { "phoneCode", registrationId } });
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    KelHttpRequest::get(path, {}, [weak](const fnd::Value& reply) {
        fnd::debugLog("json ===================  %@", reply);
        auto self = weak.lock();
        // A gone delegate, a failed reply, or a reply with no "version" or a null one, ends here
        // without an alert.
        if (!self || !ReplyEnvelope::isOk(reply))
            return;
        const fnd::Value version = reply.is_object() && reply.contains("version") ? reply["version"] : fnd::Value();
        if (version.is_null())
            return;
        // The version is turned into text whatever its type, so a numeric version is compared
        // through its text.
        self->judgeIsNeedUpdateWithAppstoreVersion(fnd::describe(version));
    }, {});
}

bool AppDelegate::isNewerVersion(const std::string& candidate, const std::string& installed)
{
    auto a = versionParts(candidate);
    auto b = versionParts(installed);
    size_t count = std::max(a.size(), b.size());
    a.resize(count, 0);
    b.resize(count, 0);
    // The shorter list is padded with zeros and the lists are compared part by part: "1.2" against
    // "1.2.0" is not newer, while "1.10" against "1.9" is, since 10 > 9.
    return a > b;
}

void AppDelegate::judgeIsNeedUpdateWithAppstoreVersion(const std::string& appstoreVersion)
{
    if (!isNewerVersion(appstoreVersion, fnd::Bundle::main().shortVersionString()))
        return;
    // The delegate is this object, so a tap comes back to clickedButtonAtIndex.
    auto alert = std::make_shared<ui::AlertView>("提示", "Vardly版本更新啦！赶紧去更新吧~",
                                                 std::weak_ptr<ui::AlertViewDelegate>(shared_from_this()),
                                                 "暂不更新", std::vector<std::string> { "前往更新" });
    alert->show();
}

void AppDelegate::clickedButtonAtIndex(ui::AlertView&, int buttonIndex)
{
    // Only index 1 opens the store address; any other index does nothing.
    if (buttonIndex != 1)
        return;
    ui::Application::shared().openURL(fnd::Settings::shared().app_store_url);
    fnd::debugLog("去更新");
}

void AppDelegate::didReceiveRemoteNotification(const fnd::Value& userInfo)
{
    outside::PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotification(const fnd::Value& userInfo,
                                               std::function<void(ui::BackgroundFetchResult)> completion)
{
    outside::PushClient::shared().handleRemoteNotification(userInfo);
    showNotificationMessageWithUserInfo(userInfo);
    // The completion is optional: the push-client path passes an empty one, and NewData is
    // reported whenever one is given.
    if (completion)
        completion(ui::BackgroundFetchResult::NewData);
    // The phone vibrates only in the foreground, while the alert is shown in every state.
    if (ui::Application::shared().applicationState() == ui::ApplicationState::Active)
        KelTools::makePhoneVibrate();
}

void AppDelegate::didReceiveLocalNotification(const outside::PushClient::LocalNotification& notification)
{
    outside::PushClient::shared().showLocalNotificationAtFront(notification, "");
}

std::string AppDelegate::alertTextOfNotification(const fnd::Value& userInfo)
{
    if (!userInfo.is_object() || !userInfo.contains("aps"))
        return "";
    const auto& aps = userInfo["aps"];
    if (!aps.is_object() || !aps.contains("alert"))
        return "";
    const auto& alert = aps["alert"];
    if (alert.is_string())
        return alert.get<std::string>();
    // A localised alert carries its text in "body".
    if (alert.is_object()) {
        if (alert.contains("body") && alert["body"].is_string())
            return alert["body"].get<std::string>();
        return "";
    }
    if (alert.is_null())
        return "";
    // Any other alert value, such as a number, is shown as its described text.
    return fnd::describe(alert);
}

void AppDelegate::showNotificationMessageWithUserInfo(const fnd::Value& userInfo)
{
    resetBadge();
    // Posted for every remote notification shown, before the alert appears.
    fnd::NotificationCenter::defaultCenter().post("needToReload");
    // No delegate is given, so nothing here hears the alert's button.
    auto alert = std::make_shared<ui::AlertView>("通知", alertTextOfNotification(userInfo),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), "知道了！");
    alert->show();
}
