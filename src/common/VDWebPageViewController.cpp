#include "common/VDWebPageViewController.h"

#include "app/AppDelegate.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Screen.h"

#include <optional>

VDWebPageViewController::VDWebPageViewController(Traits traits)
    : m_traits(traits)
{
}

std::string VDWebPageViewController::apiHostPage(const std::string& path)
{
    return fnd::Settings::shared().api_host + "/" + path;
}

void VDWebPageViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle(pageTitle());

    if (m_traits.checksNetworkFirst && AppDelegate::isOffline()) {
        showAlert("温馨提示", "暂无可用网络，请检查后重试！");
        return;
    }

    const ui::Rect screen = ui::Screen::main().bounds();
    webView = std::make_shared<ui::WebView>(ui::Rect(0, 64, screen.width(), screen.height() - 64));
    webView->setAccessibilityIdentifier("webView");
    view()->addSubview(webView);
    webView->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    // The web view itself refuses anything but http and https and reports it as a failed load.
    webView->loadRequest(pageURL());
}

void VDWebPageViewController::webViewDidStartLoad(ui::WebView&)
{
    switch (m_traits.indicator) {
    case LoadingIndicator::Blocking:
        outside::ProgressHUD::showHUDAddedTo(view(), true);
        break;
    case LoadingIndicator::Message:
        outside::ProgressHUD::showLoading("");
        m_loadingMessage = outside::ProgressHUD::currentMessage();
        break;
    }
}

void VDWebPageViewController::webViewDidFinishLoad(ui::WebView& page)
{
    // A server's error page is not the page the user asked for.
    const int status = page.statusCode();
    if (status < 200 || status > 299) {
        showFailure();
        return;
    }
    hideLoadingIndicator();
}

void VDWebPageViewController::didFailLoadWithError(ui::WebView&, const ui::WebError&)
{
    showFailure();
}

void VDWebPageViewController::hideLoadingIndicator()
{
    switch (m_traits.indicator) {
    case LoadingIndicator::Blocking:
        outside::ProgressHUD::hideHUDForView(*view(), true);
        break;
    case LoadingIndicator::Message:
        if (auto message = m_loadingMessage.lock(); message && message == outside::ProgressHUD::currentMessage())
            outside::ProgressHUD::dismiss();
        break;
    }
    m_loadingMessage.reset();
}

void VDWebPageViewController::showFailure()
{
    // The failure message takes the place of a loading message; a spinner goes first.
    if (m_traits.indicator == LoadingIndicator::Blocking)
        outside::ProgressHUD::hideHUDForView(*view(), true);
    m_loadingMessage.reset();
    outside::ProgressHUD::showFailure(failureMessage);
}
