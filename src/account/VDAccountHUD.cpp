#include "account/VDAccountHUD.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

class AccountProgressHUD : public ui::View {
public:
    using ui::View::View;
    const char* className() const override { return "AccountProgressHUD"; }
};

struct HudState {
    std::weak_ptr<ui::View> spinner;
    std::weak_ptr<ui::View> message;
    std::shared_ptr<fnd::Timer> hideTimer;
};

HudState& state()
{
    static HudState hud;
    return hud;
}

void removeAll()
{
    auto& hud = state();
    if (auto spinner = hud.spinner.lock())
        spinner->removeFromSuperview();
    if (auto message = hud.message.lock())
        message->removeFromSuperview();
    if (hud.hideTimer)
        hud.hideTimer->invalidate();
    hud = {};
}

void showMessage(const std::string& mark, const std::string& text)
{
    removeAll();
    auto window = ui::Window::keyWindowShared();
    if (!window)
        return;
    auto box = std::make_shared<AccountProgressHUD>(ui::Rect(0, 0, 200, 90));
    box->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    box->layer()->cornerRadius = 10;
    box->setUserInteractionEnabled(false);
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 10, 180, 70));
    label->setText(text);
    label->setTextColor(ui::Color::white());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->accessibilityLabel = mark;
    box->addSubview(label);
    box->setCenter(window->bounds().center());
    window->addSubview(box);
    auto& hud = state();
    hud.message = box;
    std::weak_ptr<ui::View> weak = box;
    hud.hideTimer = fnd::RunLoop::main().after(VDAccountHUD::messageDuration, [weak] {
        if (auto message = weak.lock())
            message->removeFromSuperview();
    });
}

}

void VDAccountHUD::showSpinner(ui::View& view)
{
    removeAll();
    auto cover = std::make_shared<AccountProgressHUD>(view.bounds());
    cover->setBackgroundColor(ui::Color::clear());
    auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner->setFrame(ui::Rect(0, 0, 80, 80));
    spinner->setBackgroundColor(ui::Color::black().withAlpha(0.8));
    spinner->setCenter(cover->bounds().center());
    spinner->startAnimating();
    cover->addSubview(spinner);
    view.addSubview(cover);
    state().spinner = cover;
}

void VDAccountHUD::showSuccess(const std::string& text)
{
    showMessage("success", text);
}

void VDAccountHUD::showInfo(const std::string& text)
{
    showMessage("info", text);
}

void VDAccountHUD::showError(const std::string& text)
{
    showMessage("error", text);
}

void VDAccountHUD::dismiss()
{
    removeAll();
}

bool VDAccountHUD::isShowingSpinner()
{
    auto spinner = state().spinner.lock();
    return spinner && spinner->superview();
}
