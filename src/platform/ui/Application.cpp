#include "platform/ui/Application.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared()
{
    static Application application;
    return application;
}

Window* Application::keyWindow() const
{
    return Window::keyWindow();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    return Window::allWindows();
}

void Application::setApplicationState(ApplicationState target)
{
    auto step = [this](ApplicationState next) {
        auto d = delegate.lock();
        ApplicationState from = m_state;
        auto& center = fnd::NotificationCenter::defaultCenter();
        if (from == ApplicationState::Active && next == ApplicationState::Inactive) {
            if (d)
                d->applicationWillResignActive(*this);
            center.post(willResignActiveNotification);
            m_state = next;
        } else if (from == ApplicationState::Inactive && next == ApplicationState::Background) {
            m_state = next;
            if (d)
                d->applicationDidEnterBackground(*this);
            center.post(didEnterBackgroundNotification);
            // As on the phone, settings whose save did not take get another try before the app
            // may be stopped.
            fnd::UserDefaults::standard().synchronize();
        } else if (from == ApplicationState::Background && next == ApplicationState::Inactive) {
            if (d)
                d->applicationWillEnterForeground(*this);
            center.post(willEnterForegroundNotification);
            m_state = next;
        } else if (from == ApplicationState::Inactive && next == ApplicationState::Active) {
            m_state = next;
            if (d)
                d->applicationDidBecomeActive(*this);
            center.post(didBecomeActiveNotification);
        }
    };
    while (m_state != target) {
        if (m_state == ApplicationState::Inactive)
            step(target);
        else
            step(ApplicationState::Inactive);
    }
}

bool Application::openURL(const std::string& url)
{
    if (url.empty())
        return false;
    m_openedURLs.push_back(url);
    return true;
}

bool Application::canOpenURL(const std::string& url) const
{
    return !url.empty();
}

bool Application::receiveURL(const std::string& url, const std::string& sourceApplication)
{
    auto d = delegate.lock();
    return d ? d->openURL(*this, url, sourceApplication) : false;
}

void Application::receiveRemoteNotification(const fnd::Value& userInfo,
                                            std::function<void(BackgroundFetchResult)> completion)
{
    if (auto d = delegate.lock())
        d->didReceiveRemoteNotification(*this, userInfo, std::move(completion));
}

void Application::terminate()
{
    if (auto d = delegate.lock())
        d->applicationWillTerminate(*this);
    fnd::UserDefaults::standard().synchronize();
}

void Application::reset()
{
    delegate.reset();
    applicationIconBadgeNumber = 0;
    statusBarStyle = StatusBarStyle::Default;
    statusBarHidden = false;
    networkActivityIndicatorVisible = false;
    idleTimerDisabled = false;
    m_state = ApplicationState::Active;
    m_openedURLs.clear();
}

}
