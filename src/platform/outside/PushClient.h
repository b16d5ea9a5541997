#pragma once

#include "platform/foundation/Timer.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace outside {

// The push service's client library, simulated. The phone's part (asking the user, handing back a
// device token, delivering notifications) is played by this class on the main run loop; every
// call the app makes is recorded so tests can assert it, and the test driver completes what the
// phone and the push service would.
class PushClient {
public:
    // Notification types, as a bit mask.
    enum Type : int { Badge = 1, Sound = 2, Alert = 4 };

    struct Call {
        std::string name;
        fnd::Value args;   // an object; members per call, see each operation
    };

    struct LocalNotification {
        double fireDate = 0;   // run-loop clock seconds (fnd::RunLoop::main().now() based)
        std::string alertBody;
        int badge = 0;
        std::string alertAction;
        std::string identifierKey;
        fnd::Value userInfo;   // null = none
        std::string soundName;
    };

    static PushClient& shared();
    PushClient();

    // What the phone hands back, on the main loop. Unset, the device token and remote
    // notifications go to the application delegate (ui::Application::shared().delegate), as on
    // the phone; set them to route elsewhere.
    std::function<void(const std::string& deviceToken)> didRegisterForRemoteNotifications;
    std::function<void(const fnd::Value& userInfo)> didReceiveRemoteNotification;
    std::function<void(const LocalNotification&)> didReceiveLocalNotification;

    // --- the app's side ---
    // Asks the phone for remote notifications of `types`. Like the phone, the device token comes
    // back on the run loop's next turn (unless the driver turned that off).
    void registerForRemoteNotificationTypes(int types, const fnd::Value& categories = nullptr);
    // args: launchOptions, appKey, channel, apsForProduction, advertisingIdentifier
    void setup(const fnd::Value& launchOptions, const std::string& appKey, const std::string& channel,
               bool apsForProduction, const std::string& advertisingIdentifier = "");
    void registerDeviceToken(const std::string& deviceToken);
    // Empty until a device token was registered (the service assigns it then).
    std::string registrationID() const;
    void resetBadge();
    void setBadge(int value);
    int badge() const { return m_badge; }
    void handleRemoteNotification(const fnd::Value& userInfo);
    // Shows a local notification while the app is in the foreground.
    void showLocalNotificationAtFront(const LocalNotification& notification, const std::string& identifierKey);
    // Schedules a local notification; when its fire date comes on the run-loop clock it is handed
    // to didReceiveLocalNotification (the app is in the foreground in the simulation).
    void setLocalNotification(const LocalNotification& notification);

    // --- the test driver's side ---
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<Call> callsNamed(const std::string& name) const;
    bool wasCalled(const std::string& name) const;
    void clearCalls() { m_calls.clear(); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return m_scheduled; }

    // The token the simulated phone hands out after registration.
    void setSimulatedDeviceToken(std::string token) { m_simulatedToken = std::move(token); }
    const std::string& simulatedDeviceToken() const { return m_simulatedToken; }
    // The id the simulated service assigns on registerDeviceToken ("" = none yet).
    void setSimulatedRegistrationID(std::string id) { m_simulatedRegistrationId = std::move(id); }
    // Off: registering hands out no token; the driver calls deliverDeviceToken itself.
    void setDeliversDeviceTokenAutomatically(bool on) { m_autoDeliver = on; }
    // Hands a device token to the app now.
    void deliverDeviceToken(const std::string& token);
    // A remote notification arrives now.
    void deliverRemoteNotification(const fnd::Value& userInfo);

    // Back to a fresh client: no calls, no callbacks, default simulation (tests between cases).
    void reset();

private:
    void record(std::string name, fnd::Value args);

    std::vector<Call> m_calls;
    std::vector<LocalNotification> m_scheduled;
    std::vector<std::shared_ptr<fnd::Timer>> m_localTimers;
    std::string m_simulatedToken;
    std::string m_simulatedRegistrationId;
    std::string m_registrationId;
    bool m_autoDeliver = true;
    int m_badge = 0;
    // Guards callbacks posted to the loop against a reset() in between.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
};

}
