/*
 * Drives the app as a finger and keyboard would. Views are found by their own text, by
 * "#identifier" or by class name. A touch at the centre of a view's visible rect is checked to
 * land on that view, and then taps, pans, touches and text edits are sent through the window and
 * the fields. Most actions first let transitions and movement finish, look the target up again if
 * anything moved, check reach with hitAt and reaches, act, and lay out again so the next query
 * sees the result. Any step that fails throws a DriverError naming the view and what covers it.
 */
#include "platform/testing/Driver.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/render/Renderer.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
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
#include <cctype>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>


namespace vt {

using namespace query;
using ui::View;

// --- finding ---

bool Driver::isVisible(const View& view)
{
    // A view outside any window, or in a hidden window, is never visible.
    auto* win = view.window();
    if (!win || win->isHidden())
        return false;
    // Every ancestor counts: a hidden superview, or one whose presented alpha is under 0.01, hides
    // the view.
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->presentation().alpha < 0.01)
            return false;
    // Even a shown view is invisible when its visible rect is empty.
    return !visibleRect(view).isEmpty();
}

std::optional<ui::Point> Driver::touchPoint(const View& view)
{
    if (!isVisible(view))
        return std::nullopt;
    // The centre of visibleRect, not of the view's frame.
    return visibleRect(view).center();
}

std::vector<std::shared_ptr<View>> Driver::findAll(const std::string& target) const
{
    // Laid out first so frames and hidden states are current before anything is matched.
    layout();
    std::vector<std::shared_ptr<View>> byText, byId, byClass;
    // With a leading '#', only an accessibility identifier equal to the rest matches, so "#login"
    // finds identifier "login" and never a text; a lone "#" leaves the identifier empty and is
    // looked for as text.
    std::string id = !target.empty() && target[0] == '#' ? target.substr(1) : std::string();
    walkAllVisible([&](const std::shared_ptr<View>& v) {
        if (!isVisible(*v))
            return;
        if (!id.empty()) {
            if (v->accessibilityIdentifier() == id)
                byId.push_back(v);
            return;
        }
        if (auto t = ownText(*v); t && *t == target)
            byText.push_back(v);
        if (target == v->className())
            byClass.push_back(v);
    });
    // Exact own-text matches win; class-name matches are used only when no text matched. The
    // walk's order is reversed on return.
    auto& chosen = !id.empty() ? byId : !byText.empty() ? byText : byClass;
    // Topmost first.
    return { chosen.rbegin(), chosen.rend() };
}

std::shared_ptr<View> Driver::find(const std::string& target) const
{
    // Example: two "OK" views where the topmost is covered; the reachable one is returned. When
    // none can be tapped, the topmost is returned anyway, so the caller's error can name what
    // covers it.
    auto all = findAll(target);
    // A match that a finger can reach goes ahead of one that is covered.
    for (auto& v : all)
        if (canTap(*v))
            return v;
    return all.empty() ? nullptr : all.front();
}

namespace {

// The view a finger at `point` (window coordinates) reaches, topmost window first.
std::shared_ptr<View> hitAt(ui::Point point)
{
    // Windows are tried last first; the point is converted into each window's coordinates, and the
    // first window whose hitTest finds a view decides.
    auto windows = visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->convertPointFrom(point, nullptr)))
            return hit;
    return nullptr;
}

// The screen a view belongs to: the nearest view controller's view around it, or, for an
// overlay of the window (a toast, a splash), the window's child that holds it.
const View* screenOf(const View& view)
{
    // Walking up, the first view with an owner responder is the screen. Otherwise `top` ends at
    // the last view whose superview has no superview, the child of the root, or the view itself
    // when there is none.
    const View* top = &view;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->ownerResponder())
            return v;
        if (v->superview() && !v->superview()->superview())
            top = v;
    }
    return top;
}

bool insideHud(const View& view)
{
    // True for the view or any ancestor that isHudView accepts.
    for (const View* v = &view; v; v = v->superview())
        if (isHudView(*v))
            return true;
    return false;
}

// Whether a touch that lands on `hit` reaches `target`: `hit` is the target, inside it or
// around it; with `sameScreen`, also any view of the target's own screen lying over it (a
// transparent button over a text), though never a progress overlay.
bool reaches(const View& hit, const View& target, bool sameScreen)
{
    // The same view, a view inside it or one around it always reaches, whatever sameScreen says.
    if (&hit == &target || hit.isDescendantOf(&target) || target.isDescendantOf(&hit))
        return true;
    // A hit inside a HUD never reaches a target outside one, even on the same screen.
    if (!sameScreen || (insideHud(hit) && !insideHud(target)))
        return false;
    const View* screen = screenOf(target);
    // The hit must lie under the target's screen view and also resolve to that same screen, so a
    // view of a nested controller lying over the target does not count.
    return hit.isDescendantOf(screen) && screenOf(hit) == screen;
}

std::string coveredMessage(const View& view, ui::Point point, const std::shared_ptr<View>& hit)
{
    // Builds "<view> at (x,y) is covered by <hit> <rect>", the hit's rect converted with a null
    // target view. Callers cut the leading description off with substr to put their own subject
    // there.
    std::ostringstream out;
    out << describeView(view) << " at (" << std::lround(point.x) << "," << std::lround(point.y) << ") is covered by "
        << (hit ? describeView(*hit) + " " + formatRect(hit->convertRectTo(hit->bounds(), nullptr)) : "nothing that takes touches");
    return out.str();
}

bool isControlOrInside(const View& view)
{
    // True when the view is a Control or has one among its ancestors.
    for (const View* v = &view; v; v = v->superview())
        if (dynamic_cast<const ui::Control*>(v))
            return true;
    return false;
}

}

bool Driver::canTap(const View& view, std::string* why) const
{
    // Strict reach, sameScreen false: only the view itself, a descendant or an ancestor taking the
    // touch counts. `why` is written only on failure.
    auto point = touchPoint(view);
    if (!point) {
        if (why)
            *why = describeView(view) + " is not on screen";
        return false;
    }
    auto hit = hitAt(*point);
    if (hit && reaches(*hit, view, false))
        return true;
    if (why)
        *why = coveredMessage(view, *point, hit);
    return false;
}

// --- acting ---

void Driver::say(const std::string& line) const
{
    // Lines go to the log callback when one is set, otherwise to std::clog with a prefix.
    if (m_log)
        m_log(line);
    else
        std::clog << "driver: " << line << std::endl;
}

const View* Driver::topScreenView() const
{
    auto screen = top();
    // Null when there is no top screen or its view is not loaded; checking isViewLoaded first
    // keeps this from loading a view.
    return screen && screen->isViewLoaded() ? screen->view().get() : nullptr;
}

std::shared_ptr<View> Driver::findWhenIdle(const std::string& target, const char* action)
{
    // A screen on its way in or out is let finish before the target is looked for; then what
    // moves where the finger would land.
    waitForTransitions();
    // A positive result from waiting at the target's point means something moved, so the target is
    // looked up again before use. Throws naming the action when nothing visible matches.
    auto view = find(target);
    if (view)
        if (auto point = touchPoint(*view); point && waitUntilIdle(point, screenOf(*view)) > 0)
            view = find(target);
    if (!view)
        throw DriverError(std::string("nothing to ") + action + ": no visible \"" + target + "\"");
    return view;
}

void Driver::tap(const std::string& target)
{
    auto view = findWhenIdle(target, "tap");
    // A target found by its own text gets the looser sameScreen reach, so a transparent button
    // over that text may take the tap; one found by "#id" or class must be hit directly.
    bool isText = !target.empty() && target[0] != '#' && ownText(*view) == target;
    tapChecked(view, isText, target);
}

void Driver::tap(const std::shared_ptr<View>& view)
{
    if (!view)
        throw DriverError("nothing to tap");
    // A view passed in is always checked with the strict reach and no target text.
    if (auto point = touchPoint(*view))
        waitUntilIdle(point, screenOf(*view));
    tapChecked(view, false, "");
}

void Driver::tapChecked(const std::shared_ptr<View>& view, bool sameScreen, const std::string& target)
{
    // Checks run in order: on screen, reached by the hit view, the target's own control enabled.
    // Only then is the tap sent.
    layout();
    auto point = touchPoint(*view);
    if (!point)
        throw DriverError("cannot tap: " + describeView(*view) + " is not on screen");
    auto hit = hitAt(*point);
    if (!hit || !reaches(*hit, *view, sameScreen))
        throw DriverError("cannot tap: " + coveredMessage(*view, *point, hit));
    // A list under a disabled button takes the touch the button passes on, and does nothing the
    // user asked for.
    if (auto targetControl = controlFor(view); targetControl && !targetControl->isEnabled())
        throw DriverError("cannot tap: " + describeView(*targetControl) + " is disabled");
    // The control around what was hit, which under sameScreen can differ from the target's.
    auto control = controlFor(hit);
    const bool disabled = control && !control->isEnabled();
    // Read just before the tap. The tap counts as having done nothing when the unclaimed-touch
    // count changes while the actions-sent count does not.
    auto unclaimed = ui::Responder::unclaimedTouchCount();
    auto actions = ui::GestureRecognizer::actionsSentCount();
    auto taken = tapAt(*point);
    // A disabled control passes the touch on; when nothing around it takes it either, the tap
    // did nothing, and a step that went on from there would fail later, for the wrong reason.
    if (disabled && ui::Responder::unclaimedTouchCount() != unclaimed && ui::GestureRecognizer::actionsSentCount() == actions)
        throw DriverError("cannot tap: " + describeView(*control) + " is disabled");
    // Even on an enabled view, the tap counts as swallowed when the counters say nothing acted,
    // unless the view that took it is a control or inside one. The message swaps coveredMessage's
    // leading description for the quoted target: "the tap did nothing: "Save" at (160,300) is
    // covered by …".
    bool swallowed = ui::Responder::unclaimedTouchCount() != unclaimed
        && ui::GestureRecognizer::actionsSentCount() == actions && !(taken && isControlOrInside(*taken));
    if (swallowed) {
        std::string what = target.empty() ? describeView(*view) : "\"" + target + "\"";
        throw DriverError("the tap did nothing: " + what + coveredMessage(*view, *point, taken).substr(describeView(*view).size())
                          + ", which takes the touch and does nothing with it");
    }
}

std::shared_ptr<View> Driver::tapAt(ui::Point windowPoint)
{
    // Sends the tap to the topmost window whose hitTest finds a view, and returns what sendTap
    // reports, or null when no window takes it; layout runs before and after so the hit test and
    // the caller see current frames.
    layout();
    auto windows = visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->hitTest((*it)->convertPointFrom(windowPoint, nullptr))) {
            auto hit = (*it)->sendTap(windowPoint);
            layout();
            return hit;
        }
    }
    return nullptr;
}

void Driver::type(const std::string& target, const std::string& text)
{
    type(findWhenIdle(target, "type into"), text);
}

void Driver::type(const std::shared_ptr<View>& view, const std::string& text)
{
    // Waits where the finger would land, then checks reach strictly. Only a TextField or TextView
    // takes text; a disabled TextField is refused, and a TextView is not checked for that.
    if (view)
        if (auto point = touchPoint(*view))
            waitUntilIdle(point, screenOf(*view));
    layout();
    std::string why;
    if (!view || !canTap(*view, &why))
        throw DriverError("cannot type: " + (view ? why : std::string("no field")));
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) {
        if (!field->isEnabled())
            throw DriverError("cannot type: " + describeView(*field) + " is disabled");
        field->userInsertText(text);
    } else if (auto textView = std::dynamic_pointer_cast<ui::TextView>(view)) {
        textView->userInsertText(text);
    } else {
        throw DriverError("cannot type: " + describeView(*view) + " is not a text field");
    }
    layout();
}

std::shared_ptr<View> Driver::fieldFor(const std::string& target, const char* action)
{
    // Shared by paste, clear, deleteBackward and retype. It returns only a reachable view that is
    // an enabled TextField or a TextView, which is why the callers cast to TextView with
    // static_pointer_cast when the view is no TextField.
    auto view = findWhenIdle(target, action);
    layout();
    std::string why;
    if (!canTap(*view, &why))
        throw DriverError(std::string("cannot ") + action + ": " + why);
    auto field = std::dynamic_pointer_cast<ui::TextField>(view);
    if (field && !field->isEnabled())
        throw DriverError(std::string("cannot ") + action + ": " + describeView(*field) + " is disabled");
    if (!field && !std::dynamic_pointer_cast<ui::TextView>(view))
        throw DriverError(std::string("cannot ") + action + ": " + describeView(*view) + " is not a text field");
    return view;
}

void Driver::paste(const std::string& target, const std::string& text)
{
    auto view = fieldFor(target, "paste into");
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(view))
        field->userPasteText(text);
    else
        std::static_pointer_cast<ui::TextView>(view)->userPasteText(text);
    layout();
}

void Driver::clear(const std::string& target)
{
    auto view = fieldFor(target, "clear");
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) {
        // The finger goes into the field first; a clear button may show only while editing.
        field->becomeFirstResponder();
        if (field->showsClearButton())
            field->userTapClearButton();
        else
            field->userDeleteAll();
    } else {
        std::static_pointer_cast<ui::TextView>(view)->userDeleteAll();
    }
    layout();
}

void Driver::deleteBackward(const std::string& target, int count)
{
    auto view = fieldFor(target, "delete in");
    // A count of zero or less deletes nothing, but the field is still found and checked.
    for (int i = 0; i < count; ++i) {
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(view))
            field->userDeleteBackward();
        else
            std::static_pointer_cast<ui::TextView>(view)->userDeleteBackward();
    }
    layout();
}

void Driver::retype(const std::string& target, const std::string& text)
{
    auto view = fieldFor(target, "type into");
    auto field = std::dynamic_pointer_cast<ui::TextField>(view);
    auto textView = std::dynamic_pointer_cast<ui::TextView>(view);
    auto current = [&] { return field ? field->text() : textView->text(); };
    // Backspaces until the text is empty, then types through type, which waits and checks reach
    // again. A backspace that does not shorten the text throws, so a field that keeps its text
    // does not loop forever.
    for (std::string before = current(); !before.empty(); before = current()) {
        if (field)
            field->userDeleteBackward();
        else
            textView->userDeleteBackward();
        if (current().size() >= before.size())
            throw DriverError("cannot retype: " + describeView(*view) + " keeps its text on backspace");
    }
    type(view, text);
}

bool Driver::swipeBack()
{
    // Waits on the top screen with no point; returns false when there is no visible navigation
    // controller.
    waitUntilIdle(std::nullopt, topScreenView());
    auto nav = visibleNavigationController(window() ? window()->rootViewController() : nullptr);
    if (!nav)
        return false;
    // The finger starts at the left edge of the stack: what covers it there (an alert, an
    // overlay of the whole window, a blocking progress) takes the swipe, as it would a tap.
    layout();
    if (nav->isViewLoaded() && nav->viewControllers().size() > 1) {
        const View& stack = *nav->view();
        // The finger's start: 2 points in from the stack's left edge at half its height, converted
        // with a null target view.
        ui::Point edge = stack.convertPointTo({ 2, stack.bounds().height() / 2 }, nullptr);
        auto hit = hitAt(edge);
        // The swipe is refused when nothing is hit, the hit is in a HUD, or it lies outside the
        // stack's view. With one controller or none, the check is skipped and the controller's own
        // swipeBack decides.
        if (!hit || insideHud(*hit) || (hit.get() != &stack && !hit->isDescendantOf(&stack))) {
            auto top = nav->topViewController();
            std::string what = "the left edge of " + std::string(top ? top->className() : nav->className());
            throw DriverError("cannot swipe back: " + what + coveredMessage(stack, edge, hit).substr(describeView(stack).size()));
        }
    }
    bool popped = nav->swipeBack();
    // A pop that started is finished at once, so the result and the layout after it are final.
    if (nav->isTransitioning())
        nav->finishTransition();
    layout();
    return popped;
}

bool Driver::back()
{
    // Tries, in order: the bar's left view or back button when the bar shows it, then a
    // back-looking button on the screen itself, then an edge swipe. Each reports whether the
    // screen changed: fewer controllers in the stack, or a different top screen.
    waitForTransitions();
    auto nav = visibleNavigationController(window() ? window()->rootViewController() : nullptr);
    if (nav) {
        size_t before = nav->viewControllers().size();
        auto& bar = nav->navigationBar();
        std::shared_ptr<View> control = bar->leftView() ? bar->leftView() : bar->backButton();
        if (!nav->isNavigationBarHidden() && control && isVisible(*control)) {
            tap(control);
            if (nav->isTransitioning())
                nav->finishTransition();
            layout();
            return nav->viewControllers().size() < before;
        }
    }
    if (auto own = ownBackButton()) {
        auto screen = top();
        tap(own);
        waitForTransitions();
        return top() != screen;
    }
    return nav ? swipeBack() : false;
}

std::shared_ptr<View> Driver::ownBackButton() const
{
    auto screen = top();
    if (!screen || !screen->isViewLoaded())
        return nullptr;
    // What a person takes for a way back: a button called so, titled 返回 or showing an arrow
    // image named "back".
    auto looksLikeBack = [](const ui::Button& button) {
        auto lower = [](std::string text) {
            // Lowercases byte by byte through unsigned char, so only ASCII letters change and
            // multi-byte text such as 返回 passes as it is.
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            return text;
        };
        auto image = button.currentImage();
        return lower(button.accessibilityIdentifier()).find("back") != std::string::npos
            || button.currentTitle() == "返回"
            || (image && lower(image->name()).find("back") != std::string::npos);
    };
    // `found` keeps the last reachable match in walk order. `covered` keeps the last one blocked
    // by something off its screen, so tapping it fails with the cover's name.
    std::shared_ptr<View> found, covered;
    walkVisible(screen->view(), [&](const std::shared_ptr<View>& v) {
        auto* button = dynamic_cast<ui::Button*>(v.get());
        if (!button || !looksLikeBack(*button) || !isVisible(*v))
            return;
        // Drawn later is on top: the last one a finger can reach wins.
        if (canTap(*v)) {
            found = v;
            return;
        }
        // Under something that is not of its screen (an alert, an overlay of the whole window)
        // the button is what the finger goes for, and the tap is refused naming the cover.
        auto point = touchPoint(*v);
        // A button outside the strict reach but reached within its own screen sets neither and is
        // skipped.
        if (auto hit = point ? hitAt(*point) : nullptr; !hit || !reaches(*hit, *v, true))
            covered = v;
    });
    return found ? found : covered;
}

void Driver::swipe(Direction direction, const std::string& target, bool untilRest)
{
    auto* win = window();
    if (!win)
        throw DriverError("no window");
    std::shared_ptr<View> view;
    if (!target.empty()) {
        view = find(target);
        if (!view)
            throw DriverError("nothing to swipe: no visible \"" + target + "\"");
    } else {
        view = win->rootView() ? win->rootView() : std::static_pointer_cast<View>(win->shared_from_this());
    }
    // Swipes move 60% of the width sideways or 50% of the height up or down: on a 375-point-wide
    // screen a left swipe moves 225 points. untilRest waits afterwards for scrolling to stop.
    ui::Size screen = win->bounds().size;
    ui::Point t;
    switch (direction) {
    case Direction::Left: t = { -screen.width * 0.6, 0 }; break;
    case Direction::Right: t = { screen.width * 0.6, 0 }; break;
    case Direction::Up: t = { 0, -screen.height * 0.5 }; break;
    case Direction::Down: t = { 0, screen.height * 0.5 }; break;
    }
    if (target.empty()) {
        // A swipe in the middle of the screen reaches whatever is there.
        ui::Point from = { screen.width / 2 - t.x / 2, screen.height / 2 - t.y / 2 };
        waitUntilIdle(from, topScreenView());
        win->sendPan(from, { from.x + t.x, from.y + t.y }, 10, 0.25);
        layout();
        if (untilRest)
            waitForScrolling();
        return;
    }
    // Moved targets are looked up again before the drag starts at their touch point.
    if (auto point = touchPoint(*view); point && waitUntilIdle(point, screenOf(*view)) > 0) {
        view = find(target);
        if (!view)
            throw DriverError("nothing to swipe: no visible \"" + target + "\"");
    }
    drag(view, t, 0.25, untilRest);
}

void Driver::drag(const std::shared_ptr<View>& view, ui::Point translation, double duration, bool untilRest)
{
    layout();
    std::string why;
    if (!view || !canTap(*view, &why))
        throw DriverError("cannot drag: " + (view ? why : std::string("no view")));
    auto* win = view->window();
    ui::Point from = *touchPoint(*view);
    ui::Point to { from.x + translation.x, from.y + translation.y };
    // About 40 moves per second of duration, at least 2: 0.25 s gives lround(10), which is 10
    // steps, and 0.01 s gives 2.
    int steps = std::max(2, static_cast<int>(std::lround(duration * 40)));
    win->sendPan(from, to, steps, duration);
    layout();
    if (untilRest)
        waitForScrolling();
}

void Driver::scroll(const std::shared_ptr<ui::ScrollView>& scrollView, ui::Point offset)
{
    layout();
    std::string why;
    if (!scrollView || !canTap(*scrollView, &why))
        throw DriverError("cannot scroll: " + (scrollView ? why : std::string("no scroll view")));
    auto* win = scrollView->window();
    ui::Point from = *touchPoint(*scrollView);
    ui::Point now = scrollView->contentOffset();
    // Moving content to `offset` means moving the finger the other way: from offset (0,100) to
    // (0,300), the finger travels up 200 points from its start.
    ui::Point to { from.x + (now.x - offset.x), from.y + (now.y - offset.y) };
    // A slow drag: the finger stops before it lifts, so nothing glides on.
    win->touchDown(from);
    // Twelve evenly spaced moves and a last one on the end point come before the lift.
    const int steps = 12;
    for (int i = 1; i <= steps; ++i)
        win->touchMove({ from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
    win->touchMove(to);
    win->touchUp(to);
    layout();
    waitForScrolling();
}

void Driver::pullToRefresh(const std::shared_ptr<ui::ScrollView>& table)
{
    if (!table)
        throw DriverError("nothing to pull");
    // Pulls the content 100 points past its minimum offset: with offset 40 and minimum 0, y is 140
    // and the target offset is -100.
    double y = table->contentOffset().y - table->minimumContentOffset().y + 100;
    scroll(table, { table->contentOffset().x, table->contentOffset().y - y });
}

namespace {

// Titles and buttons are paired by index, up to the shorter list. The first title equal to `title`
// is tapped through Driver::tap, so its waits and strict reach check apply. With no match, the
// error lists every title, e.g. (it has "OK", "Cancel").
template<class Box>
void tapBoxButton(Driver& driver, const std::shared_ptr<Box>& box, const std::string& title, const char* what)
{
    if (!box)
        throw DriverError(std::string("no ") + what + " showing (wanted button \"" + title + "\")");
    auto& titles = box->buttonTitles();
    auto& buttons = box->buttons();
    for (size_t i = 0; i < titles.size() && i < buttons.size(); ++i) {
        if (titles[i] == title) {
            driver.tap(std::static_pointer_cast<View>(buttons[i]));
            return;
        }
    }
    std::string list;
    for (auto& t : titles)
        list += (list.empty() ? "\"" : ", \"") + t + "\"";
    throw DriverError(std::string("the ") + what + " has no button \"" + title + "\" (it has " + list + ")");
}

}

void Driver::tapAlertButton(const std::string& title)
{
    layout();
    tapBoxButton(*this, ui::AlertView::topAlert(), title, "alert");
}

void Driver::tapActionSheetButton(const std::string& title)
{
    layout();
    tapBoxButton(*this, ui::ActionSheet::topSheet(), title, "action sheet");
}

void Driver::pick(const std::string& file)
{
    auto picker = ui::ImagePicker::current();
    if (!picker)
        throw DriverError("no image picker on screen to pick " + file);
    // A false return from pick is reported as the picker not taking the file.
    if (!picker->pick(file))
        throw DriverError("the image picker does not take " + file);
    layout();
}

}
