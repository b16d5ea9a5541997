#include "platform/outside/ProgressHUD.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace outside {

namespace {

std::shared_ptr<ProgressHUD>& message()
{
    static std::shared_ptr<ProgressHUD> current;
    return current;
}

std::vector<std::weak_ptr<ProgressHUD>>& blocking()
{
    static std::vector<std::weak_ptr<ProgressHUD>> huds;
    return huds;
}

const char* symbolFor(ProgressHUD::Kind kind)
{
    switch (kind) {
    case ProgressHUD::Kind::Success:
        return "✓";
    case ProgressHUD::Kind::Failure:
        return "✕";
    case ProgressHUD::Kind::Info:
        return "ⓘ";
    default:
        return "";
    }
}

}

ProgressHUD::ProgressHUD(Kind kind, std::string text)
    : m_kind(kind)
    , m_text(std::move(text))
{
    setBackgroundColor(std::nullopt);
    m_box = std::make_shared<ui::View>();
    m_box->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    m_box->layer()->cornerRadius = 10;
    m_box->setUserInteractionEnabled(false);
    addSubview(m_box);
    m_label = std::make_shared<ui::Label>();
    m_label->setTextColor(ui::Color::white());
    m_label->setFont(ui::Font::boldSystem(16));
    m_label->setTextAlignment(ui::TextAlignment::Center);
    m_label->setNumberOfLines(0);
    std::string symbol = symbolFor(kind);
    m_label->setText(symbol.empty() ? m_text : (m_text.empty() ? symbol : symbol + "\n" + m_text));
    m_box->addSubview(m_label);
    if (kind == Kind::Blocking || kind == Kind::Loading) {
        m_spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
        m_spinner->startAnimating();
        m_box->addSubview(m_spinner);
    }
    // Messages let touches through; the blocking spinner takes them all.
    setUserInteractionEnabled(kind == Kind::Blocking);
}

ProgressHUD::~ProgressHUD()
{
    if (m_hideTimer)
        m_hideTimer->invalidate();
}

void ProgressHUD::layoutSubviews()
{
    ui::Rect b = bounds();
    double textWidth = std::min(200.0, b.width() - 80);
    ui::Size textSize = m_label->text().empty()
        ? ui::Size {}
        : ui::TextMetrics::measure(m_label->text(), m_label->font(), { textWidth, 0 });
    double spinner = m_spinner ? 37 : 0;
    double width = std::max({ 100.0, textSize.width + 40, spinner + 40 });
    double height = 30 + spinner + (spinner > 0 && textSize.height > 0 ? 10 : 0) + textSize.height;
    m_box->setFrame({ (b.width() - width) / 2, (b.height() - height) / 2, width, height });
    double y = 15;
    if (m_spinner) {
        m_spinner->setFrame({ (width - spinner) / 2, y, spinner, spinner });
        y += spinner + 10;
    }
    m_label->setFrame({ 20, y, width - 40, textSize.height });
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<ui::View>& view, bool)
{
    auto hud = std::make_shared<ProgressHUD>(Kind::Blocking, "");
    if (!view)
        return hud;
    hud->setFrame(view->bounds());
    view->addSubview(hud);
    hud->layoutSubviews();
    auto& list = blocking();
    std::erase_if(list, [](auto& w) { return w.expired(); });
    list.push_back(hud);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const ui::View& view)
{
    const auto& subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it); hud && hud->m_kind == Kind::Blocking)
            return hud;
    return nullptr;
}

bool ProgressHUD::hideHUDForView(ui::View& view, bool)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    hud->removeFromSuperview();
    std::erase_if(blocking(), [&](auto& w) { return w.expired() || w.lock() == hud; });
    return true;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::blockingHUDs()
{
    std::vector<std::shared_ptr<ProgressHUD>> shown;
    for (auto& w : blocking())
        if (auto hud = w.lock(); hud && hud->superview())
            shown.push_back(hud);
    return shown;
}

double ProgressHUD::displayDuration(const std::string& text)
{
    double characters = static_cast<double>(ui::utf16::length(text));
    return std::clamp(0.5 + characters * 0.06, 1.5, 5.0);
}

void ProgressHUD::showMessage(Kind kind, const std::string& text)
{
    dismiss();
    auto hud = std::make_shared<ProgressHUD>(kind, text);
    message() = hud;
    if (auto* window = ui::Window::keyWindow()) {
        hud->setFrame(window->bounds());
        window->addSubview(hud);
        hud->layoutSubviews();
    }
    if (kind == Kind::Loading)
        return;
    std::weak_ptr<ProgressHUD> weak = hud;
    hud->m_hideTimer = fnd::RunLoop::main().after(displayDuration(text), [weak] {
        auto shown = weak.lock();
        if (shown && message() == shown)
            dismiss();
    });
}

void ProgressHUD::showSuccess(const std::string& text)
{
    showMessage(Kind::Success, text);
}

void ProgressHUD::showFailure(const std::string& text)
{
    showMessage(Kind::Failure, text);
}

void ProgressHUD::showInfo(const std::string& text)
{
    showMessage(Kind::Info, text);
}

void ProgressHUD::showLoading(const std::string& text)
{
    showMessage(Kind::Loading, text);
}

void ProgressHUD::dismiss()
{
    auto hud = std::move(message());
    message().reset();
    if (!hud)
        return;
    if (hud->m_hideTimer)
        hud->m_hideTimer->invalidate();
    hud->removeFromSuperview();
}

std::shared_ptr<ProgressHUD> ProgressHUD::currentMessage()
{
    return message();
}

void ProgressHUD::reset()
{
    dismiss();
    for (auto& w : blocking())
        if (auto hud = w.lock())
            hud->removeFromSuperview();
    blocking().clear();
}

}
