#include "platform/outside/PushClient.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace outside {

namespace {

const char* const kDefaultToken = "5c1f0a4e9b3d27e8c6a10f94b2d85e7a3c9f16b0e4d28a7c5b3e91f0d6a2c847";
const char* const kDefaultRegistrationId = "191e35f7e0b3a2c4d58";

fnd::Value describeLocal(const PushClient::LocalNotification& n)
{
    return {
        { "fireDate", n.fireDate },
        { "alertBody", n.alertBody },
        { "badge", n.badge },
        { "alertAction", n.alertAction },
        { "identifierKey", n.identifierKey },
        { "userInfo", n.userInfo },
        { "soundName", n.soundName },
    };
}

}

PushClient& PushClient::shared()
{
    static PushClient client;
    return client;
}

PushClient::PushClient()
{
    reset();
}

void PushClient::reset()
{
    for (auto& timer : m_localTimers)
        timer->invalidate();
    m_localTimers.clear();
    m_calls.clear();
    m_scheduled.clear();
    didRegisterForRemoteNotifications = nullptr;
    didReceiveRemoteNotification = nullptr;
    didReceiveLocalNotification = nullptr;
    m_simulatedToken = kDefaultToken;
    m_simulatedRegistrationId = kDefaultRegistrationId;
    m_registrationId.clear();
    m_autoDeliver = true;
    m_badge = 0;
    m_generation = std::make_shared<int>(*m_generation + 1);
}

void PushClient::record(std::string name, fnd::Value args)
{
    m_calls.push_back({ std::move(name), std::move(args) });
}

std::vector<PushClient::Call> PushClient::callsNamed(const std::string& name) const
{
    std::vector<Call> found;
    for (const auto& call : m_calls)
        if (call.name == name)
            found.push_back(call);
    return found;
}

bool PushClient::wasCalled(const std::string& name) const
{
    for (const auto& call : m_calls)
        if (call.name == name)
            return true;
    return false;
}

void PushClient::registerForRemoteNotificationTypes(int types, const fnd::Value& categories)
{
    record("registerForRemoteNotificationTypes", { { "types", types }, { "categories", categories } });
    if (!m_autoDeliver)
        return;
    std::weak_ptr<int> generation = m_generation;
    fnd::RunLoop::main().post([this, generation] {
        if (generation.expired())
            return;
        deliverDeviceToken(m_simulatedToken);
    });
}

void PushClient::setup(const fnd::Value& launchOptions, const std::string& appKey, const std::string& channel,
                       bool apsForProduction, const std::string& advertisingIdentifier)
{
    record("setup", {
                        { "launchOptions", launchOptions },
                        { "appKey", appKey },
                        { "channel", channel },
                        { "apsForProduction", apsForProduction },
                        { "advertisingIdentifier", advertisingIdentifier },
                    });
}

void PushClient::registerDeviceToken(const std::string& deviceToken)
{
    record("registerDeviceToken", { { "deviceToken", deviceToken } });
    if (!deviceToken.empty())
        m_registrationId = m_simulatedRegistrationId;
}

std::string PushClient::registrationID() const
{
    return m_registrationId;
}

void PushClient::resetBadge()
{
    record("resetBadge", fnd::Value::object());
    m_badge = 0;
}

void PushClient::setBadge(int value)
{
    record("setBadge", { { "value", value } });
    m_badge = value;
}

void PushClient::handleRemoteNotification(const fnd::Value& userInfo)
{
    record("handleRemoteNotification", { { "userInfo", userInfo } });
}

void PushClient::showLocalNotificationAtFront(const LocalNotification& notification, const std::string& identifierKey)
{
    record("showLocalNotificationAtFront",
           { { "notification", describeLocal(notification) }, { "identifierKey", identifierKey } });
}

void PushClient::setLocalNotification(const LocalNotification& notification)
{
    record("setLocalNotification", describeLocal(notification));
    m_scheduled.push_back(notification);
    auto& loop = fnd::RunLoop::main();
    double delay = std::max(0.0, notification.fireDate - loop.now());
    std::weak_ptr<int> generation = m_generation;
    auto timer = loop.after(delay, [this, generation, notification] {
        if (generation.expired())
            return;
        if (didReceiveLocalNotification)
            didReceiveLocalNotification(notification);
    });
    m_localTimers.push_back(timer);
}

void PushClient::deliverDeviceToken(const std::string& token)
{
    if (didRegisterForRemoteNotifications) {
        auto callback = didRegisterForRemoteNotifications;
        callback(token);
        return;
    }
    // Without a callback of its own the token goes where the phone sends it: the app delegate.
    auto& app = ui::Application::shared();
    if (auto d = app.delegateShared())
        d->didRegisterForRemoteNotifications(app, token);
}

void PushClient::deliverRemoteNotification(const fnd::Value& userInfo)
{
    if (didReceiveRemoteNotification) {
        auto callback = didReceiveRemoteNotification;
        callback(userInfo);
        return;
    }
    ui::Application::shared().receiveRemoteNotification(userInfo);
}

}
