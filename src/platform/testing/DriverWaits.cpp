#include "platform/testing/Driver.h"

#include "platform/testing/ViewQuery.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <sstream>

namespace vt {

using namespace query;
using ui::View;

namespace {

// Small steps, so that a wait ends soon after what it waits for shows.
constexpr double waitStep = 0.05;

std::string seconds(double value)
{
    std::ostringstream out;
    out << std::lround(value * 1000) / 1000.0 << " s";
    return out.str();
}

}

std::vector<std::string> Driver::screenClasses() const
{
    std::vector<std::string> classes;
    auto* win = window();
    auto vc = win ? win->rootViewController() : nullptr;
    while (vc) {
        classes.push_back(vc->className());
        if (auto presented = vc->presentedViewController())
            vc = presented;
        else if (auto tab = std::dynamic_pointer_cast<ui::TabBarController>(vc))
            vc = tab->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
            vc = nav->topViewController();
        else
            break;
    }
    return classes;
}

std::string Driver::screenPath() const
{
    std::string path;
    for (auto& name : screenClasses())
        path += (path.empty() ? "" : " > ") + name;
    return path.empty() ? "(none)" : path;
}

bool Driver::showsScreen(const std::string& className) const
{
    for (auto& name : screenClasses())
        if (name == className)
            return true;
    return false;
}

bool Driver::waitFor(const std::string& text, double limit)
{
    return waitUntil("\"" + text + "\"", limit, [&] { return sees(text); });
}

bool Driver::waitForScreen(const std::string& className, double limit)
{
    if (!waitUntil(className, limit, [&] { return showsScreen(className); }))
        return false;
    // Shown means arrived: a screen still sliding in takes no touch yet.
    waitForTransitions();
    return true;
}

bool Driver::waitUntil(const std::string& what, double limit, const std::function<bool()>& shown)
{
    settle();
    double waited = 0;
    while (!shown()) {
        if (waited >= limit - 1e-9)
            return false;
        advance(waitStep);
        settle();
        waited += waitStep;
    }
    if (waited > 0)
        say("waited " + seconds(waited) + " for " + what);
    return true;
}

std::shared_ptr<ui::Control> Driver::controlFor(const std::shared_ptr<View>& view)
{
    for (View* v = view.get(); v; v = v->superview())
        if (auto* control = dynamic_cast<ui::Control*>(v))
            return std::static_pointer_cast<ui::Control>(control->shared_from_this());
    return nullptr;
}

bool Driver::isEnabled(const std::string& target)
{
    auto view = findWhenIdle(target, "check");
    auto control = controlFor(view);
    if (!control)
        throw DriverError(describeView(*view) + " is not a control: it is neither enabled nor disabled");
    return control->isEnabled();
}

}
