#include "app/AppMain.h"

#include "app/AppDelegate.h"
#include "app/ViewController.h"
#include "common/ServerAction.h"
#include "common/VDNoNetworkView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "platform/outside/PushClient.h"
#include "platform/outside/ShareClient.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

void AppMain::launch(const fnd::Value& launchOptions)
{
    auto& application = ui::Application::shared();
    // The app is not active while it launches; nobody hears of this step.
    application.delegate.reset();
    application.setApplicationState(ui::ApplicationState::Inactive);

    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    auto delegate = AppDelegate::shared();
    delegate->window = window;
    application.delegate = delegate;
    delegate->didFinishLaunching(application, launchOptions);

    window->makeKeyAndVisible();
    // The first screen decides in viewDidLoad whether to hand the window to another root at
    // once; its view is loaded before it becomes the root so that such a switch stands.
    auto first = std::make_shared<ViewController>();
    first->loadViewIfNeeded();
    if (!window->rootViewController())
        window->setRootViewController(first);

    application.setApplicationState(ui::ApplicationState::Active);
}

void AppMain::shutdown()
{
    auto delegate = AppDelegate::shared();
    if (auto window = delegate->window) {
        window->setRootViewController(nullptr);
        while (!window->subviews().empty())
            window->subviews().back()->removeFromSuperview();
    }
    delegate->window.reset();
    AppDelegate::setShared(nullptr);
    // Alerts and sheets were shown on the window that just went.
    ui::AlertView::dismissAll();
    ui::ActionSheet::dismissAll();
    ServerAction::reset();

    VDNoNetworkView::resetShared();
    auto& monitor = http::Reachability::shared();
    monitor.setHandler({});
    monitor.stop();
    outside::PushClient::shared().reset();
    outside::ShareClient::shared().reset();
    outside::SystemSound::reset();
    ui::Application::shared().reset();
    fnd::NotificationCenter::defaultCenter().removeAllObservers();
    ViewController::resetPulledPastEndCount();
}
