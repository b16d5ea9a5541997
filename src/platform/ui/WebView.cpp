#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string schemeOf(const std::string& url)
{
    auto colon = url.find("://");
    if (colon == std::string::npos)
        return {};
    return lowered(url.substr(0, colon));
}

std::string trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

std::string decodeEntities(const std::string& text)
{
    static const std::pair<const char*, const char*> entities[] = {
        { "&amp;", "&" }, { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" }, { "&nbsp;", " " },
    };
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (auto& [name, value] : entities) {
                size_t n = std::char_traits<char>::length(name);
                if (text.compare(i, n, name) == 0) {
                    out += value;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

int errorCodeFor(const http::Error& error)
{
    switch (error.kind) {
    case http::ErrorKind::Timeout:
        return WebView::ErrorTimedOut;
    case http::ErrorKind::Cancelled:
        return WebView::ErrorCancelled;
    case http::ErrorKind::Transport:
        return WebView::ErrorCannotConnect;
    default:
        return -1011;
    }
}

}

WebView::WebView()
{
    setUp();
}

WebView::WebView(const Rect& frame)
    : View(frame)
{
    setUp();
}

WebView::~WebView() = default;

void WebView::setUp()
{
    setBackgroundColor(Color::white());
    m_scroll = std::make_shared<ScrollView>(bounds());
    addSubview(m_scroll);
}

void WebView::layoutSubviews()
{
    m_scroll->setFrame(bounds());
}

std::string WebView::titleOf(const std::string& html)
{
    std::string lower = lowered(html);
    size_t open = lower.find("<title");
    if (open == std::string::npos)
        return {};
    size_t start = lower.find('>', open);
    if (start == std::string::npos)
        return {};
    ++start;
    size_t end = lower.find("</title", start);
    if (end == std::string::npos)
        return {};
    return trimmed(decodeEntities(html.substr(start, end - start)));
}

void WebView::loadRequest(const std::string& url)
{
    unsigned load = ++m_load;
    m_url = url;
    if (auto d = delegate.lock(); d && !d->shouldStartLoadWithRequest(*this, url))
        return;
    std::weak_ptr<View> weak = weak_from_this();
    auto& loop = fnd::RunLoop::main();
    std::string scheme = schemeOf(url);
    if (scheme != "http" && scheme != "https") {
        // Pages load only from the web; another scheme could reach files or other apps.
        m_loading = false;
        loop.post([weak, load, url] {
            if (auto self = weak.lock())
                static_cast<WebView&>(*self).fail(load, { ErrorUnsupportedURL, "unsupported URL", url });
        });
        return;
    }
    m_loading = true;
    loop.post([weak, load] {
        auto self = weak.lock();
        if (!self)
            return;
        auto& view = static_cast<WebView&>(*self);
        if (view.m_load != load || !view.m_loading)
            return;
        if (auto d = view.delegate.lock())
            d->webViewDidStartLoad(view);
    });
    http::HttpClient::shared().getRaw(url, [weak, load, url](int status, std::string, std::string body,
                                                             std::optional<http::Error> error) {
        auto self = weak.lock();
        if (!self)
            return;
        auto& view = static_cast<WebView&>(*self);
        if (view.m_load != load || !view.m_loading)
            return;
        // A server's error page is still a page, as in a browser; only no answer is a failure.
        if (error && error->kind != http::ErrorKind::Status) {
            view.fail(load, { errorCodeFor(*error), error->message, url });
            return;
        }
        view.m_loading = false;
        view.m_status = status;
        view.m_html = std::move(body);
        view.m_title = titleOf(view.m_html);
        if (auto d = view.delegate.lock())
            d->webViewDidFinishLoad(view);
    });
}

void WebView::fail(unsigned load, WebError error)
{
    if (m_load != load)
        return;
    m_loading = false;
    if (auto d = delegate.lock())
        d->didFailLoadWithError(*this, error);
}

void WebView::reload()
{
    if (!m_url.empty())
        loadRequest(m_url);
}

void WebView::stopLoading()
{
    if (!m_loading)
        return;
    // The reply still on its way is dropped.
    ++m_load;
    m_loading = false;
}

}
