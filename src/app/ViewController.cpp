#include "app/ViewController.h"

#include "account/VDChooseLoginOrRegisterViewController.h"
#include "account/VDDefaultsKeys.h"
#include "app/AppDelegate.h"
#include "app/VDTabBarViewController.h"
#include "common/LaunchSplash.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <optional>
#include <string>

namespace {

int g_pulledPastEnd = 0;

constexpr int guidePages = 3;

std::shared_ptr<ui::Window> appWindow()
{
    return AppDelegate::shared()->window;
}

// The flag says signed in, and there is a user to be signed in as: a flag left at "1" without a
// readable record (one that could not be stored, or was lost since) would open the tab bar for
// nobody and send every request without a user.
bool signedIn(const std::optional<std::string>& isLogin)
{
    return isLogin && *isLogin == "1" && AppDelegate::shared()->userModel;
}

}

ViewController::~ViewController()
{
    if (_timer)
        _timer->invalidate();
}

int ViewController::pulledPastEndCount()
{
    return g_pulledPastEnd;
}

void ViewController::resetPulledPastEndCount()
{
    g_pulledPastEnd = 0;
}

void ViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    checkNetWork();
    creatUI();
}

void ViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
}

void ViewController::checkNetWork()
{
    auto& monitor = http::Reachability::shared();
    monitor.start();
    monitor.setHandler(&AppDelegate::applyReachabilityStatus);
}

void ViewController::creatUI()
{
    const std::string version = fnd::Bundle::main().shortVersionString();
    auto& defaults = fnd::UserDefaults::standard();
    const auto seenVersion = defaults.stringForKey(VDDefaultsKey::isNewDownlod);
    if (seenVersion && *seenVersion == version) {
        const auto isLogin = defaults.stringForKey(VDDefaultsKey::isLogin);
        fnd::debugLog("isLogin == %@", isLogin);
        auto window = appWindow();
        if (!window)
            return;
        if (signedIn(isLogin)) {
            window->setRootViewController(std::make_shared<VDTabBarViewController>());
        } else {
            auto chooser = std::make_shared<VDChooseLoginOrRegisterViewController>();
            chooser->isLaunch = "1";
            window->setRootViewController(std::make_shared<ui::NavigationController>(chooser));
        }
        return;
    }
    buildGuide();
}

void ViewController::buildGuide()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    const double height = screen.height();

    _scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width, height));
    _scroll->setAccessibilityIdentifier("_scroll");
    _scroll->pagingEnabled = true;
    _scroll->showsHorizontalScrollIndicator = false;
    _scroll->delegate = std::weak_ptr<ui::ScrollViewDelegate>(self<ViewController>());
    _scroll->setContentSize({ guidePages * width, height });
    view()->addSubview(_scroll);

    for (int i = 0; i < guidePages; ++i) {
        auto page = std::make_shared<ui::ImageView>(ui::Rect(i * width, 0, width, height));
        page->setImage(ui::Image::named("lead" + std::to_string(i + 1)));
        page->setUserInteractionEnabled(true);
        _scroll->addSubview(page);
        if (i != guidePages - 1)
            continue;
        auto enter = std::make_shared<ui::Button>(ui::ButtonType::System);
        enter->setBounds({ 0, 0, 120, 36 });
        enter->setCenter({ width / 2, height - 90 });
        enter->setClipsToBounds(true);
        enter->layer()->borderColor = ui::Color::red_();
        enter->layer()->borderWidth = 1;
        enter->layer()->cornerRadius = 18;
        enter->setTitle("立即进入");
        enter->setTitleColor(ui::Color::red_());
        enter->setBackgroundColor(ui::Color::clear());
        enter->addTarget(self<ViewController>(), &ViewController::enterButtonClick, ui::ControlEvent::TouchUpInside);
        page->addSubview(enter);
    }

    _page = std::make_shared<ui::PageControl>(ui::Rect(width / 2 - 40, height - 60, 80, 30));
    _page->setAccessibilityIdentifier("_page");
    _page->setEnabled(false);
    _page->setNumberOfPages(guidePages);
    _page->setCurrentPage(0);
    _page->currentPageIndicatorTintColor = ui::Color::white();
    _page->setBackgroundColor(ui::Color::clear());
    view()->addSubview(_page);

    LaunchSplash::show(*view(), self<ViewController>(), &ViewController::timeRun, &ViewController::passButtonClick,
                       "_", _animationImg, _progressView, _passButton, _timer);
}

void ViewController::timeRun()
{
    LaunchSplash::tick(_timer, _progressView, _passButton, _animationImg);
}

void ViewController::passButtonClick(ui::Control&)
{
    LaunchSplash::skip(_timer, _progressView, _passButton, _animationImg);
}

void ViewController::enterButtonClick(ui::Control&)
{
    auto window = appWindow();
    if (!window)
        return;
    if (signedIn(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin))) {
        window->setRootViewController(std::make_shared<VDTabBarViewController>());
    } else {
        auto chooser = std::make_shared<VDChooseLoginOrRegisterViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(chooser));
    }
}

void ViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    const double width = ui::Screen::main().bounds().width();
    if (_page && width > 0)
        _page->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / width));
}

void ViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    const double width = ui::Screen::main().bounds().width();
    if (scrollView.contentOffset().x <= (guidePages - 1) * width + pullPastEndToEnter)
        return;
    if (g_pulledPastEnd++ == 0)
        enterButtonClick(*_page);
}
