/*
 * Gives the test driver its waits and its control of time by moving the main run loop's virtual
 * clock in small steps and laying views out again, with no real-time sleeping. waitUntil polls a
 * condition between steps. busyReason and waitUntilIdle look for navigation slides, screen
 * transitions and blocking animations. settle runs posted work but leaves held server replies
 * alone. The chain from screenClasses feeds screenPath, showsScreen and waitForScreen, and release
 * settles after each reply so the app handles each one before the next.
 */
#include "platform/testing/Driver.h"

#include "devserver/DevServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Control.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace vt {

using namespace query;
using ui::View;

namespace {

// Small steps, so that a wait ends soon after what it waits for shows.
constexpr double waitStep = 0.05;

// Rounds to whole milliseconds before printing, so a sum of steps such as 0.15000000000000002
// prints as "0.15 s".
std::string seconds(double value)
{
    std::ostringstream out;
    out << std::lround(value * 1000) / 1000.0 << " s";
    return out.str();
}

}

std::vector<std::string> Driver::screenClasses() const
{
    // Starts at the window's root controller and follows a presented screen first, else a tab
    // bar's selected tab, else a navigation stack's top. It stops at a controller with none of
    // these, so the list runs outermost first and is empty without a window or root.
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

// Any controller in the chain matches, not only the top one, so a tab bar counts as shown while
// one of its tabs is up.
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
    // Settling before the first check lets work already posted make the condition true without
    // moving the clock; with a limit of 0 the condition is checked just once.
    settle();
    double waited = 0;
    while (!shown()) {
        // The small tolerance keeps rounding in the summed steps from deciding whether one more
        // step is taken.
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
    // Walks up from the view itself through its superviews, so a label inside a button resolves to
    // the button; the result is null when no view on the way is a control.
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

// --- time ---

void Driver::advance(double seconds)
{
    fnd::RunLoop::main().advance(seconds);
    // Laying out after each move of the clock keeps frames current for the next hit test or
    // visibility check.
    layout();
}

void Driver::settle()
{
    auto& loop = fnd::RunLoop::main();
    if (m_server)
        loop.settle(35.0, [this] {
            // A video held part way keeps its download going until released, as a held reply
            // keeps its request: neither is waited for.
            return static_cast<int>(m_server->held().size() + m_server->deliveriesHeld());
        });
    else
        loop.settle();
    layout();
}

// --- the server's replies ---

void Driver::hold(const std::string& pathPrefix)
{
    if (!m_server)
        throw DriverError("hold needs the built-in development server");
    m_server->hold(pathPrefix);
}

void Driver::release(const std::string& pathPrefix, size_t count)
{
    if (!m_server)
        throw DriverError("release needs the built-in development server");
    const std::string& prefix = pathPrefix;
    size_t heldNow = 0;
    // Counts the matching held replies first, so the loop runs at most that many times. With 3
    // held and count 2, two replies are sent, with a settle after each so the app handles one
    // before the next arrives. A release that sends nothing ends the loop early.
    for (const auto& request : m_server->held())
        heldNow += devserver::matchesPrefix(request, prefix) ? 1 : 0;
    for (size_t sent = 0; sent < std::min(count, heldNow); ++sent) {
        if (m_server->release(prefix, 1) == 0)
            break;
        settle();
    }
    // SIZE_MAX is the runner's "all": after the one-by-one loop, a last release with no count also
    // sends any matching request that arrived meanwhile.
    if (count == SIZE_MAX) {
        // What the app asked for meanwhile goes too, and the prefix is held no longer.
        m_server->release(prefix);
        settle();
    }
}

void Driver::releaseNewest(const std::string& pathPrefix)
{
    if (!m_server)
        throw DriverError("release needs the built-in development server");
    m_server->releaseNewest(pathPrefix);
    settle();
}

std::string Driver::busyReason(std::optional<ui::Point> point, const View* screen) const
{
    layout();
    std::string reason;
    walkAllVisible([&](const std::shared_ptr<View>& v) {
        // The walk has no early exit, so once a reason is set every later view is skipped and the
        // first reason found is the one returned; an empty result means idle.
        if (!reason.empty())
            return;
        if (auto* nav = dynamic_cast<ui::NavigationController*>(v->ownerResponder()); nav && nav->isTransitioning()) {
            auto to = nav->topViewController();
            reason = std::string("the slide to ") + (to ? to->className() : "the next screen");
            return;
        }
        if (!v->isAnimatingInteractionBlocked())
            return;
        // A screen coming or going (a modal presentation moves the screen's own view), or a
        // view that would take the touch moving where the finger lands.
        if (auto* screen = dynamic_cast<ui::ViewController*>(v->ownerResponder())) {
            reason = std::string("the transition of ") + screen->className();
            return;
        }
        if (!v->isUserInteractionEnabled())
            return;   // touches go through it whatever it does
        // A plain animation counts only when the touch point lies in its visible rect or the view
        // lies in the given screen's view; with neither given, only slides and screen transitions
        // hold a wait.
        if ((point && visibleRect(*v).contains(*point)) || (screen && (v.get() == screen || v->isDescendantOf(screen))))
            reason = "the animation of " + describeView(*v);
    });
    return reason;
}

namespace {

// Steps small enough that a finger never waits much past the end of what it waits for.
constexpr double syncStep = 0.05;

}

double Driver::waitUntilIdle(std::optional<ui::Point> point, const View* screen)
{
    double waited = 0;
    std::string first;
    for (std::string reason = busyReason(point, screen); !reason.empty(); reason = busyReason(point, screen)) {
        if (first.empty())
            first = reason;
        if (waited >= syncLimit) {
            // The message names the current reason, and substr(0, 4) cuts std::to_string's six
            // decimals, so 5.000000 prints as 5.00; the seconds waited are returned either way.
            say("gave up waiting after " + std::to_string(waited).substr(0, 4) + " s for " + reason);
            return waited;
        }
        advance(syncStep);
        waited += syncStep;
    }
    if (waited > 0) {
        std::ostringstream out;
        out << "waited " << std::lround(waited * 1000) / 1000.0 << " s for " << first;
        say(out.str());
    }
    return waited;
}

double Driver::waitForTransitions()
{
    // With no point and no screen, busyReason reports only navigation slides and screen
    // transitions.
    return waitUntilIdle(std::nullopt);
}

void Driver::waitForScrolling(double limit)
{
    const double step = 0.05;
    // Stops at the first step with nothing scrolling or once limit seconds have passed, and logs
    // neither case.
    for (double waited = 0; waited < limit && anyScrolling(); waited += step)
        advance(step);
}

}
