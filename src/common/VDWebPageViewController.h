#pragma once

#include "common/XXBasicViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

namespace outside {
class ProgressHUD;
}

// The web-page screens: one page in a web view under the navigation bar, loaded once when the
// view loads. The screens differ only in title, address, whether they give up when offline and
// how they show that the page is loading; each names those and this class does the rest.
class VDWebPageViewController : public XXBasicViewController, public ui::WebViewDelegate {
public:
    const char* className() const override { return "VDWebPageViewController"; }

    static constexpr const char* failureMessage = "加载失败";

    // Null until the view loads, and for good when the screen was opened offline.
    std::shared_ptr<ui::WebView> webView;

    void viewDidLoad() override;

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) override;

protected:
    enum class LoadingIndicator {
        Blocking,   // a spinner over the screen's view
        Message,    // the overlay's loading message, with no text
    };
    struct Traits {
        LoadingIndicator indicator = LoadingIndicator::Blocking;
        // Shows the no-network alert and loads nothing when offline.
        bool checksNetworkFirst = true;
    };
    explicit VDWebPageViewController(Traits traits);

    virtual std::string pageTitle() const = 0;
    virtual std::string pageURL() const = 0;

    // "<API host>/<path>": the fixed pages live on the API host and carry no token.
    static std::string apiHostPage(const std::string& path);

private:
    void hideLoadingIndicator();
    void showFailure();

    Traits m_traits;
    // The loading message this screen put up; a newer message of another screen stays.
    std::weak_ptr<outside::ProgressHUD> m_loadingMessage;
};
