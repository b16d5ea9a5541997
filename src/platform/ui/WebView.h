#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class ScrollView;
class WebView;

struct WebError {
    // The phone's codes: -1002 unsupported URL, -1001 timed out, -1004 cannot connect,
    // -1011 bad server response, -999 cancelled.
    int code = 0;
    std::string message;
    std::string url;
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& url) { (void)url; return true; }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void didFailLoadWithError(WebView&, const WebError&) { }
};

// A page loaded over HTTP(S) through the app's HTTP client. The page is not laid out as a browser
// would: its address, title and readable text are kept, and the text is drawn as a reader shows
// it. Nothing from the page is ever run. Only http and https load; any
// other scheme fails, so a page can never open local files or other apps' addresses.
class WebView : public View {
public:
    static constexpr int ErrorUnsupportedURL = -1002;
    static constexpr int ErrorCancelled = -999;
    static constexpr int ErrorTimedOut = -1001;
    static constexpr int ErrorCannotConnect = -1004;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;
    const char* className() const override { return "WebView"; }

    std::weak_ptr<WebViewDelegate> delegate;

    // Starts loading; the delegate hears of the start and the end on later turns of the loop.
    void loadRequest(const std::string& url);
    void reload();
    void stopLoading();
    bool isLoading() const { return m_loading; }

    // The address last loaded (or being loaded).
    const std::string& currentURL() const { return m_url; }
    // The page's <title>, "" before a page loaded.
    const std::string& pageTitle() const { return m_title; }
    const std::string& html() const { return m_html; }
    // The page's readable text, one block per line; "" before a page loaded or after a failure.
    const std::string& pageText() const { return m_text; }
    int statusCode() const { return m_status; }

    const std::shared_ptr<ScrollView>& scrollView() const { return m_scroll; }
    void layoutSubviews() override;

    // The text between <title> and </title>, entities decoded and blanks trimmed.
    static std::string titleOf(const std::string& html);
    // The readable text of the <body> (of the whole page without one): scripts, styles and the
    // head dropped, tags removed, block tags ending lines, blanks collapsed, entities decoded.
    static std::string textOf(const std::string& html);

private:
    void setUp();
    void fail(unsigned load, WebError error);

    std::string m_url;
    std::string m_title;
    std::string m_html;
    std::string m_text;
    int m_status = 0;
    bool m_loading = false;
    unsigned m_load = 0;   // loads started; a reply of an older load is dropped
    std::shared_ptr<ScrollView> m_scroll;
};

}
