#pragma once

#include "platform/foundation/Value.h"
#include "platform/outside/PushClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class VDUserModel;

namespace http {
enum class ReachabilityStatus;
}

namespace ui {
class Window;
}

// The application delegate: the window and the app-wide state that every screen reads through
// AppDelegate::shared(), and the answers to the application's events.
class AppDelegate : public ui::ApplicationDelegate,
                    public ui::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The delegate of the running app. Made on first use; launch code (and each test) may
    // install a fresh one.
    static std::shared_ptr<AppDelegate> shared();
    static void setShared(std::shared_ptr<AppDelegate> delegate);

    ~AppDelegate() override;

    // The application window. The launch code creates it and makes it key; screens that switch
    // the root controller reach it here.
    std::shared_ptr<ui::Window> window;

    // Network state: unset until the first reachability report, then "wifi", "移动网络" or "0".
    // Screens test only for "0"; unset counts as online.
    std::optional<std::string> netState;
    // The last report said the network is gone ("0"); unset counts as online.
    static bool isOffline();

    // The signed-in user; null when signed out.
    std::shared_ptr<VDUserModel> userModel;

    // Launch, first step: the user archived under "userModel", if any and readable; otherwise
    // userModel stays as it is (unset at launch).
    void restoreUserModel();

    // The reachability handler: maps a monitor status onto netState of the shared delegate.
    static void applyReachabilityStatus(http::ReachabilityStatus status);
    // The text for a status; nullopt for a value outside the four, which leaves netState as it is.
    static std::optional<std::string> netStateForStatus(http::ReachabilityStatus status);

    // --- launch ---
    // Restores the user, hands the share and push clients their credentials, clears the badge.
    bool didFinishLaunchingWithOptions(const fnd::Value& launchOptions);
    // Push set-up: asks for badge, sound and alert notifications and sets the push client up.
    void BellcastApplication(const fnd::Value& launchOptions);

    // --- application events ---
    // A URL handed back by another app: only the return schemes of our WeChat, QQ and Weibo ids
    // reach the share client; anything else is refused.
    bool openURL(const std::string& url, const std::string& sourceApplication = "");
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();

    // --- push ---
    // Hands the token to the push client; the registration-id report follows 8 s later.
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken);
    // Reports the push registration id with the user's id; the reply carries the store version.
    void BellcastGetRegistrationID();
    // Shows the update alert when `appstoreVersion` is newer than the installed version.
    void judgeIsNeedUpdateWithAppstoreVersion(const std::string& appstoreVersion);
    // Whether `candidate` is a later version than `installed`, comparing the dot-separated parts
    // as whole numbers from the left ("1.3" after "1.2.1", "1.0.10" after "1.0.9"); missing
    // parts count as 0.
    static bool isNewerVersion(const std::string& candidate, const std::string& installed);

    // The plain form of a remote notification: only the push client hears of it.
    void didReceiveRemoteNotification(const fnd::Value& userInfo);
    // The form with a completion: hand-over, the alert, the completion, and a vibration when the
    // app is in the foreground.
    void didReceiveRemoteNotification(const fnd::Value& userInfo,
                                      std::function<void(ui::BackgroundFetchResult)> completion);
    void didReceiveLocalNotification(const outside::PushClient::LocalNotification& notification);
    // Badge reset, "needToReload", and the alert "通知" with the notification's text.
    void showNotificationMessageWithUserInfo(const fnd::Value& userInfo);
    // The text of a notification's "aps"/"alert": the text itself, or the "body" of a
    // dictionary; "" when there is none.
    static std::string alertTextOfNotification(const fnd::Value& userInfo);

    // The update alert's buttons: "前往更新" (index 1) opens the store page.
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // --- the platform's calls ---
    bool didFinishLaunching(ui::Application&, const fnd::Value& launchOptions) override;
    void applicationDidBecomeActive(ui::Application&) override { applicationDidBecomeActive(); }
    void applicationWillResignActive(ui::Application&) override { applicationWillResignActive(); }
    void applicationDidEnterBackground(ui::Application&) override { applicationDidEnterBackground(); }
    void applicationWillEnterForeground(ui::Application&) override { applicationWillEnterForeground(); }
    void applicationWillTerminate(ui::Application&) override { applicationWillTerminate(); }
    bool openURL(ui::Application&, const std::string& url, const std::string& sourceApplication) override
    {
        return openURL(url, sourceApplication);
    }
    void didRegisterForRemoteNotifications(ui::Application&, const std::string& deviceToken) override
    {
        didRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
    }
    void didReceiveRemoteNotification(ui::Application&, const fnd::Value& userInfo,
                                      std::function<void(ui::BackgroundFetchResult)> completion) override
    {
        didReceiveRemoteNotification(userInfo, std::move(completion));
    }

    // Seconds between the device token and the registration-id report.
    static constexpr double registrationReportDelay = 8;

private:
    void resetBadge();
    void connectPushClient();
};
