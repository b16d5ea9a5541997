#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

// The one no-network placeholder of the app, with its reload button. Screens that find no
// network add it to their own view and become targets of the button; adding it to one screen
// takes it from the one before. There is never a second one.
class VDNoNetworkView : public ui::View {
public:
    // The shared view, made on first use.
    static std::shared_ptr<VDNoNetworkView> shareNoNetWorkView();
    // Forgets the shared view so that a relaunched app in the same process starts fresh.
    static void resetShared();

    VDNoNetworkView(const VDNoNetworkView&) = delete;
    VDNoNetworkView& operator=(const VDNoNetworkView&) = delete;

    const char* className() const override { return "VDNoNetworkView"; }

    std::shared_ptr<ui::Button> reloadButton;

    // Shows the view on `host` with `method` of `target` as the reload button's only action and
    // `tag` as the button's tag, so that a tap reloads the screen that showed it last and no
    // other.
    template<class T>
    void showIn(const std::shared_ptr<ui::View>& host, const std::shared_ptr<T>& target,
                void (T::*method)(ui::Control&), int tag = 0)
    {
        reloadButton->removeAllTargets();
        reloadButton->setTag(tag);
        reloadButton->addTarget(target, method, ui::ControlEvent::TouchUpInside);
        // A screen before may have moved it.
        setFrame(standardFrame());
        host->addSubview(shared_from_this());
    }

    // Where it lies in its host: below the navigation bar, to the bottom of the screen.
    static ui::Rect standardFrame();

private:
    VDNoNetworkView();
};
