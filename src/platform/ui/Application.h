#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Application;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };
enum class BackgroundFetchResult { NewData, NoData, Failed };

// What the app answers to the system. Every operation has a default that does nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const fnd::Value& launchOptions)
    {
        (void)launchOptions;
        return true;
    }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
    // A URL handed back by another app (share services returning).
    virtual bool openURL(Application&, const std::string& url, const std::string& sourceApplication)
    {
        (void)url;
        (void)sourceApplication;
        return false;
    }
    virtual void didRegisterForRemoteNotifications(Application&, const std::string& deviceToken) { (void)deviceToken; }
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& error) { (void)error; }
    virtual void didReceiveRemoteNotification(Application&, const fnd::Value& userInfo,
                                              std::function<void(BackgroundFetchResult)> completion)
    {
        (void)userInfo;
        if (completion)
            completion(BackgroundFetchResult::NoData);
    }
};

// The running app as the system sees it.
class Application {
public:
    // Posted on the default centre after the delegate heard of the change.
    static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* didEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";

    static Application& shared();

    // The delegate is kept by the launch code; the application only points at it.
    std::weak_ptr<ApplicationDelegate> delegate;
    std::shared_ptr<ApplicationDelegate> delegateShared() const { return delegate.lock(); }

    Window* keyWindow() const;
    std::vector<std::shared_ptr<Window>> windows() const;

    int applicationIconBadgeNumber = 0;
    StatusBarStyle statusBarStyle = StatusBarStyle::Default;
    void setStatusBarStyle(StatusBarStyle style, bool animated = false)
    {
        (void)animated;
        statusBarStyle = style;
    }
    bool statusBarHidden = false;
    bool networkActivityIndicatorVisible = false;
    bool idleTimerDisabled = false;

    ApplicationState applicationState() const { return m_state; }
    // Moves to `state` through the states in between, telling the delegate each step as the
    // phone does (active → inactive → background and back).
    void setApplicationState(ApplicationState state);

    // Opening a URL in another app (the store page): recorded, and answered with success.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }

    // Simulated system events (tests and the runner).
    bool receiveURL(const std::string& url, const std::string& sourceApplication = "");
    void receiveRemoteNotification(const fnd::Value& userInfo,
                                   std::function<void(BackgroundFetchResult)> completion = {});
    void terminate();

    // Forgets recorded URLs and state (between tests).
    void reset();

private:
    ApplicationState m_state = ApplicationState::Active;
    std::vector<std::string> m_openedURLs;
};

}
