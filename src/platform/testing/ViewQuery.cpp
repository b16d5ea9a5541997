#include "platform/testing/ViewQuery.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace vt::query {

using ui::View;

std::vector<std::shared_ptr<ui::Window>> visibleWindows()
{
    std::vector<std::shared_ptr<ui::Window>> list;
    for (auto& w : ui::Window::allWindows())
        if (!w->isHidden())
            list.push_back(w);
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) {
        return static_cast<int>(a->windowLevel) < static_cast<int>(b->windowLevel);
    });
    return list;
}

bool classHas(const View& view, const char* part)
{
    return std::string(view.className()).find(part) != std::string::npos;
}

bool isAlertView(const View& view)
{
    return classHas(view, "Alert") || classHas(view, "ActionSheet");
}

bool isHudView(const View& view)
{
    return classHas(view, "HUD");
}

ui::Rect visibleRect(const View& view)
{
    ui::Rect rect = view.convertRectTo(view.bounds(), nullptr);
    for (const View* v = view.superview(); v; v = v->superview())
        if (v->clipsToBounds())
            rect = rect.intersection(v->convertRectTo(v->bounds(), nullptr));
    if (auto* win = view.window())
        rect = rect.intersection(win->bounds());
    return rect;
}

bool isTitleLabelOfButton(const View& view)
{
    auto* button = dynamic_cast<const ui::Button*>(view.superview());
    return button && (button->titleLabel().get() == &view || button->imageView().get() == &view);
}

std::optional<std::string> ownText(const View& view, bool* placeholder)
{
    if (placeholder)
        *placeholder = false;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) {
        auto title = button->currentTitle();
        if (!title.empty())
            return title;
        return std::nullopt;
    }
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) {
        if (isTitleLabelOfButton(view) || label->text().empty())
            return std::nullopt;
        return label->text();
    }
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        auto shown = field->displayedText();
        if (!shown.empty())
            return shown;
        if (!field->placeholder().empty()) {
            if (placeholder)
                *placeholder = true;
            return field->placeholder();
        }
        return std::nullopt;
    }
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) {
        if (!textView->text().empty())
            return textView->text();
    }
    return std::nullopt;
}

void walkVisible(const std::shared_ptr<View>& view, const std::function<void(const std::shared_ptr<View>&)>& visit)
{
    if (view->isHidden() || view->presentation().alpha < 0.01)
        return;
    visit(view);
    for (auto& child : view->subviews())
        walkVisible(child, visit);
}

void walkAllVisible(const std::function<void(const std::shared_ptr<View>&)>& visit)
{
    for (auto& w : visibleWindows())
        walkVisible(w, visit);
}

std::string describeView(const View& view)
{
    std::string text = view.className();
    if (!view.accessibilityIdentifier().empty())
        text += " #" + view.accessibilityIdentifier();
    if (auto own = ownText(view))
        text += " \"" + *own + "\"";
    return text;
}

std::string formatRect(const ui::Rect& r)
{
    std::ostringstream out;
    out << "(" << std::lround(r.x()) << "," << std::lround(r.y()) << "," << std::lround(r.width()) << ","
        << std::lround(r.height()) << ")";
    return out.str();
}

void collectTexts(const std::shared_ptr<View>& root, std::vector<std::string>& out)
{
    walkVisible(root, [&](const std::shared_ptr<View>& v) {
        if (auto t = ownText(*v))
            out.push_back(*t);
    });
}

void layout()
{
    ui::Window::layoutAllWindows();
}

bool anyScrolling()
{
    bool moving = false;
    for (auto& w : ui::Window::allWindows()) {
        std::function<void(const View&)> look = [&](const View& v) {
            if (auto* s = dynamic_cast<const ui::ScrollView*>(&v))
                if (s->isDecelerating() || s->isScrollAnimating() || s->isTracking())
                    moving = true;
            for (auto& c : v.subviews())
                look(*c);
        };
        look(*w);
    }
    return moving;
}

std::shared_ptr<ui::NavigationController> visibleNavigationController(std::shared_ptr<ui::ViewController> vc)
{
    std::shared_ptr<ui::NavigationController> found;
    while (vc) {
        if (auto presented = vc->presentedViewController()) {
            vc = presented;
            continue;
        }
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
            found = nav;
            vc = nav->topViewController();
            continue;
        }
        if (auto tab = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
            vc = tab->selectedViewController();
            continue;
        }
        break;
    }
    return found;
}

}
