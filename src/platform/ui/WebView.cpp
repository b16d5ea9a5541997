#include "platform/ui/WebView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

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

void appendUtf8(std::string& out, uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    else if (code < 0x20 || code == 0x7F)
        code = ' ';   // a control character from the page must not break or garble the lines
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// "&#123;" or "&#x7B;" at `at`: the code point and the length of the reference.
std::optional<std::pair<uint32_t, size_t>> numericEntity(const std::string& text, size_t at)
{
    if (text.compare(at, 2, "&#") != 0)
        return std::nullopt;
    size_t i = at + 2;
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    size_t digits = i;
    uint64_t code = 0;
    while (i < text.size() && i - digits < 8
           && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : std::isdigit(static_cast<unsigned char>(text[i])))) {
        char d = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        code = code * (hex ? 16 : 10) + static_cast<uint64_t>(d <= '9' ? d - '0' : d - 'a' + 10);
        ++i;
    }
    if (i == digits || i >= text.size() || text[i] != ';')
        return std::nullopt;
    return std::make_pair(static_cast<uint32_t>(std::min<uint64_t>(code, 0x110000)), i + 1 - at);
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
            if (!replaced) {
                if (auto numeric = numericEntity(text, i)) {
                    appendUtf8(out, numeric->first);
                    i += numeric->second;
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

bool isBlockTag(const std::string& name)
{
    static const char* const blocks[] = { "p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6",
                                          "li", "tr", "section", "article" };
    return std::find_if(std::begin(blocks), std::end(blocks), [&](const char* b) { return name == b; }) != std::end(blocks);
}

// The end of the tag opened at `open` (just past its '>'), quoted attribute values skipped.
size_t tagEnd(const std::string& html, size_t open)
{
    char quote = 0;
    for (size_t i = open + 1; i < html.size(); ++i) {
        char c = html[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return html.size();
}

// Every line trimmed, blanks inside collapsed to one space, empty lines dropped.
std::string collapsed(const std::string& text)
{
    std::string out;
    std::string line;
    bool blank = false;
    auto endLine = [&] {
        if (!line.empty()) {
            if (!out.empty())
                out += '\n';
            out += line;
        }
        line.clear();
        blank = false;
    };
    for (char c : text) {
        if (c == '\n') {
            endLine();
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            blank = !line.empty();
        } else {
            if (blank)
                line += ' ';
            blank = false;
            line += c;
        }
    }
    endLine();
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

std::string WebView::textOf(const std::string& html)
{
    std::string lower = lowered(html);
    size_t begin = 0, end = html.size();
    if (size_t body = lower.find("<body"); body != std::string::npos) {
        begin = tagEnd(lower, body);
        end = std::min(end, lower.find("</body", begin));
    }
    // Tags go, text stays with its line breaks turned into blanks; block tags end lines.
    std::string raw;
    for (size_t i = begin; i < end;) {
        char c = html[i];
        if (c != '<') {
            raw += (c == '\n' || c == '\r' || c == '\t' || c == '\f') ? ' ' : c;
            ++i;
            continue;
        }
        if (lower.compare(i, 4, "<!--") == 0) {
            size_t close = lower.find("-->", i + 4);
            i = close == std::string::npos ? end : close + 3;
            continue;
        }
        size_t nameStart = i + 1;
        bool closing = nameStart < end && html[nameStart] == '/';
        if (closing)
            ++nameStart;
        size_t nameEnd = nameStart;
        while (nameEnd < end && std::isalnum(static_cast<unsigned char>(lower[nameEnd])))
            ++nameEnd;
        if (nameEnd == nameStart && !(nameStart < end && lower[nameStart] == '!')) {
            raw += c;   // a lone "<" is text
            ++i;
            continue;
        }
        std::string name = lower.substr(nameStart, nameEnd - nameStart);
        i = std::min(tagEnd(lower, i), end);
        if (!closing && (name == "script" || name == "style" || name == "head")) {
            size_t close = lower.find("</" + name, i);
            i = close == std::string::npos || close >= end ? end : std::min(tagEnd(lower, close), end);
            continue;
        }
        if (isBlockTag(name))
            raw += '\n';
    }
    return collapsed(decodeEntities(raw));
}

void WebView::loadRequest(const std::string& url)
{
    unsigned load = ++m_load;
    m_url = url;
    m_text.clear();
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
        view.m_text = textOf(view.m_html);
        if (auto d = view.delegate.lock())
            d->webViewDidFinishLoad(view);
    });
}

void WebView::fail(unsigned load, WebError error)
{
    if (m_load != load)
        return;
    m_loading = false;
    m_text.clear();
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
