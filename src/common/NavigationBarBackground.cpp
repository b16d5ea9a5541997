#include "common/NavigationBarBackground.h"

#include "platform/ui/Screen.h"

#include <map>

namespace NavigationBarBackground {

namespace {

struct Attachment {
    std::weak_ptr<ui::View> bar;   // tells a live bar from a new one at a reused address
    std::shared_ptr<ui::View> overlay;
};

// The overlay belongs to the bar, but the bar class has no slot for it: a side table keyed by
// the bar, whose entries go when their bar has gone.
std::map<const ui::View*, Attachment>& attachments()
{
    static std::map<const ui::View*, Attachment> table;
    return table;
}

void prune()
{
    std::erase_if(attachments(), [](const auto& entry) { return entry.second.bar.expired(); });
}

}

std::shared_ptr<ui::View> overlay(const ui::NavigationBar& bar)
{
    prune();
    auto it = attachments().find(&bar);
    return it == attachments().end() ? nullptr : it->second.overlay;
}

void setOverlay(ui::NavigationBar& bar, std::shared_ptr<ui::View> overlay)
{
    prune();
    if (!overlay) {
        attachments().erase(&bar);
        return;
    }
    attachments()[&bar] = { bar.weak_from_this(), std::move(overlay) };
}

void cnSetBackgroundColor(ui::NavigationBar& bar, ui::Color color)
{
    auto view = overlay(bar);
    if (!view) {
        view = std::make_shared<ui::View>(ui::Rect(0, -20, ui::Screen::main().bounds().width(), bar.height() + 20));
        view->setUserInteractionEnabled(false);
        bar.insertSubview(view, 0);
        setOverlay(bar, view);
    }
    view->setBackgroundColor(color);
}

void cnReset(ui::NavigationBar& bar)
{
    if (auto view = overlay(bar))
        view->removeFromSuperview();
    setOverlay(bar, nullptr);
}

}
