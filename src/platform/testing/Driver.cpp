#include "platform/testing/Driver.h"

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

namespace vt {

namespace {

using ui::View;

// Visible windows, bottom to top.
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

// The part of the view that shows: its rectangle in window coordinates, cut by clipping
// ancestors and by the window.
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

// The text a user reads on this view itself (not its subviews).
std::optional<std::string> ownText(const View& view)
{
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
        if (!field->placeholder().empty())
            return field->placeholder();
        return std::nullopt;
    }
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) {
        if (!textView->text().empty())
            return textView->text();
    }
    return std::nullopt;
}

// Depth first in paint order (what is drawn later is on top), visible views only.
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

// --- finding ---

bool Driver::isVisible(const View& view)
{
    auto* win = view.window();
    if (!win || win->isHidden())
        return false;
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->presentation().alpha < 0.01)
            return false;
    return !visibleRect(view).isEmpty();
}

std::optional<ui::Point> Driver::touchPoint(const View& view)
{
    if (!isVisible(view))
        return std::nullopt;
    return visibleRect(view).center();
}

std::vector<std::shared_ptr<View>> Driver::findAll(const std::string& target) const
{
    layout();
    std::vector<std::shared_ptr<View>> byText, byId, byClass;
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
    auto& chosen = !id.empty() ? byId : !byText.empty() ? byText : byClass;
    // Topmost first.
    return { chosen.rbegin(), chosen.rend() };
}

std::shared_ptr<View> Driver::find(const std::string& target) const
{
    auto all = findAll(target);
    // A match that a finger can reach goes ahead of one that is covered.
    for (auto& v : all)
        if (canTap(*v))
            return v;
    return all.empty() ? nullptr : all.front();
}

bool Driver::canTap(const View& view, std::string* why) const
{
    auto point = touchPoint(view);
    if (!point) {
        if (why)
            *why = describeView(view) + " is not on screen";
        return false;
    }
    std::shared_ptr<View> hit;
    auto windows = visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend() && !hit; ++it)
        hit = (*it)->hitTest((*it)->convertPointFrom(*point, nullptr));
    if (hit && (hit.get() == &view || hit->isDescendantOf(&view) || view.isDescendantOf(hit.get())))
        return true;
    if (why) {
        std::ostringstream out;
        out << describeView(view) << " at (" << std::lround(point->x) << "," << std::lround(point->y) << ") is covered by "
            << (hit ? describeView(*hit) + " " + formatRect(hit->convertRectTo(hit->bounds(), nullptr)) : "nothing that takes touches");
        *why = out.str();
    }
    return false;
}

// --- acting ---

void Driver::tap(const std::string& target)
{
    auto view = find(target);
    if (!view)
        throw DriverError("nothing to tap: no visible \"" + target + "\"");
    tap(view);
}

void Driver::tap(const std::shared_ptr<View>& view)
{
    if (!view)
        throw DriverError("nothing to tap");
    layout();
    std::string why;
    if (!canTap(*view, &why))
        throw DriverError("cannot tap: " + why);
    auto point = *touchPoint(*view);
    tapAt(point);
}

std::shared_ptr<View> Driver::tapAt(ui::Point windowPoint)
{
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
    auto view = find(target);
    if (!view)
        throw DriverError("nothing to type into: no visible \"" + target + "\"");
    type(view, text);
}

void Driver::type(const std::shared_ptr<View>& view, const std::string& text)
{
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

bool Driver::swipeBack()
{
    auto nav = visibleNavigationController(window() ? window()->rootViewController() : nullptr);
    if (!nav)
        return false;
    bool popped = nav->swipeBack();
    if (nav->isTransitioning())
        nav->finishTransition();
    layout();
    return popped;
}

bool Driver::back()
{
    auto nav = visibleNavigationController(window() ? window()->rootViewController() : nullptr);
    if (!nav)
        return false;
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
    return swipeBack();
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
        win->sendPan(from, { from.x + t.x, from.y + t.y }, 10, 0.25);
        layout();
        if (untilRest)
            waitForScrolling();
        return;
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
    ui::Point to { from.x + (now.x - offset.x), from.y + (now.y - offset.y) };
    // A slow drag: the finger stops before it lifts, so nothing glides on.
    win->touchDown(from);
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
    double y = table->contentOffset().y - table->minimumContentOffset().y + 100;
    scroll(table, { table->contentOffset().x, table->contentOffset().y - y });
}

namespace {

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
    if (!picker->pick(file))
        throw DriverError("the image picker does not take " + file);
    layout();
}

// --- time ---

void Driver::advance(double seconds)
{
    fnd::RunLoop::main().advance(seconds);
    layout();
}

void Driver::settle()
{
    fnd::RunLoop::main().settle();
    layout();
}

void Driver::waitForScrolling(double limit)
{
    const double step = 0.05;
    for (double waited = 0; waited < limit && anyScrolling(); waited += step)
        advance(step);
}

// --- reading ---

ui::Window* Driver::window() const
{
    if (auto* key = ui::Window::keyWindow())
        return key;
    auto windows = visibleWindows();
    return windows.empty() ? nullptr : windows.front().get();
}

std::shared_ptr<ui::ViewController> Driver::top() const
{
    auto* win = window();
    auto vc = win ? win->rootViewController() : nullptr;
    while (vc) {
        if (auto presented = vc->presentedViewController()) {
            vc = presented;
            continue;
        }
        if (auto tab = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
            auto selected = tab->selectedViewController();
            if (!selected)
                break;
            vc = selected;
            continue;
        }
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
            auto topVc = nav->topViewController();
            if (!topVc)
                break;
            vc = topVc;
            continue;
        }
        break;
    }
    return vc;
}

std::string Driver::topClass() const
{
    auto vc = top();
    return vc ? vc->className() : "";
}

std::vector<ScreenText> Driver::visibleTexts() const
{
    layout();
    std::vector<ScreenText> list;
    walkAllVisible([&](const std::shared_ptr<View>& v) {
        if (auto t = ownText(*v); t && isVisible(*v))
            list.push_back({ *t, visibleRect(*v), v });
        // A page's text reads line by line, in its order (the sort below is stable).
        if (auto* web = dynamic_cast<const ui::WebView*>(v.get()); web && !web->pageText().empty() && isVisible(*v)) {
            std::istringstream lines(web->pageText());
            for (std::string line; std::getline(lines, line);)
                list.push_back({ line, visibleRect(*v), v });
        }
    });
    // Reading order: lines from the top, left to right within a line. Texts whose middles fall
    // in the same band of a few points share a line (bands keep the order a strict one).
    auto line = [](const ScreenText& t) { return static_cast<long>(std::floor(t.frame.midY() / 6)); };
    std::stable_sort(list.begin(), list.end(), [&](const ScreenText& a, const ScreenText& b) {
        if (line(a) != line(b))
            return line(a) < line(b);
        return a.frame.x() < b.frame.x();
    });
    return list;
}

std::vector<std::string> Driver::texts() const
{
    std::vector<std::string> out;
    for (auto& t : visibleTexts())
        out.push_back(t.text);
    return out;
}

bool Driver::sees(const std::string& text) const
{
    for (auto& t : visibleTexts())
        if (t.text == text)
            return true;
    return false;
}

std::vector<std::string> Driver::toasts() const
{
    layout();
    std::vector<std::string> out;
    for (auto& w : visibleWindows()) {
        auto root = w->rootView();
        for (auto& child : w->subviews()) {
            if (child == root || child->isHidden() || child->presentation().alpha < 0.01)
                continue;
            if (isAlertView(*child) || isHudView(*child) || child->ownerResponder())
                continue;
            bool named = classHas(*child, "Toast");
            bool hasControl = false;
            std::function<void(const View&)> look = [&](const View& v) {
                if (dynamic_cast<const ui::Control*>(&v))
                    hasControl = true;
                for (auto& c : v.subviews())
                    look(*c);
            };
            look(*child);
            if (!named && hasControl)
                continue;
            std::vector<std::string> parts;
            collectTexts(child, parts);
            std::string text;
            for (auto& p : parts)
                text += (text.empty() ? "" : "\n") + p;
            if (!text.empty())
                out.push_back(text);
        }
    }
    return out;
}

std::vector<AlertInfo> Driver::alerts() const
{
    layout();
    std::vector<AlertInfo> out;
    for (auto& alert : ui::AlertView::visibleAlerts())
        out.push_back({ alert->title(), alert->message(), alert->buttonTitles(), false });
    for (auto& sheet : ui::ActionSheet::visibleSheets())
        out.push_back({ sheet->title(), "", sheet->buttonTitles(), true });
    return out;
}

HudInfo Driver::hud() const
{
    layout();
    HudInfo info;
    walkAllVisible([&](const std::shared_ptr<View>& v) {
        if (info.shown || !isHudView(*v))
            return;
        info.shown = true;
        if (auto* progress = dynamic_cast<const outside::ProgressHUD*>(v.get())) {
            info.text = progress->text();
            return;
        }
        std::vector<std::string> parts;
        collectTexts(v, parts);
        for (auto& p : parts)
            info.text += (info.text.empty() ? "" : " ") + p;
    });
    return info;
}

bool Driver::screenshot(const std::string& path) const
{
    layout();
    auto* win = window();
    if (!win)
        return false;
    return render::Renderer().renderWindow(*win, path);
}

namespace {

std::string details(const View& view)
{
    std::string out;
    if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) {
        if (auto current = image->currentImage(); current && !current->name().empty())
            out += " image=" + current->name();
    }
    if (auto* page = dynamic_cast<const ui::PageControl*>(&view))
        out += " page=" + std::to_string(page->currentPage() + 1) + "/" + std::to_string(page->numberOfPages());
    if (auto* scroll = dynamic_cast<const ui::ScrollView*>(&view)) {
        auto o = scroll->contentOffset();
        if (o.x != 0 || o.y != 0)
            out += " offset=(" + std::to_string(std::lround(o.x)) + "," + std::to_string(std::lround(o.y)) + ")";
    }
    if (auto* control = dynamic_cast<const ui::Control*>(&view)) {
        if (!control->isEnabled())
            out += " disabled";
        if (control->isSelected())
            out += " selected";
    }
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        if (field->displayedText().empty() && !field->placeholder().empty())
            out += " (placeholder)";
        if (field->isFirstResponder())
            out += " editing";
    }
    return out;
}

// One line per view worth showing; plain containers with nothing to show inside are left out.
bool printView(const std::shared_ptr<View>& view, int depth, std::vector<std::string>& lines)
{
    if (view->isHidden() || view->presentation().alpha < 0.01 || (visibleRect(*view).isEmpty() && view->clipsToBounds()))
        return false;
    size_t at = lines.size();
    bool onScreen = !visibleRect(*view).isEmpty();
    std::string line = std::string(static_cast<size_t>(depth) * 2, ' ') + describeView(*view) + details(*view) + " "
        + formatRect(view->convertRectTo(view->bounds(), nullptr));
    lines.push_back(line);
    bool childPrinted = false;
    for (auto& child : view->subviews()) {
        if (isTitleLabelOfButton(*child) && child->accessibilityIdentifier().empty())
            continue;
        childPrinted = printView(child, depth + 1, lines) || childPrinted;
    }
    bool worthShowing = onScreen
        && (ownText(*view) || !view->accessibilityIdentifier().empty() || dynamic_cast<const ui::Control*>(view.get())
            || dynamic_cast<const ui::ImageView*>(view.get()) || dynamic_cast<const ui::ScrollView*>(view.get())
            || view->ownerResponder() || view->superview() == nullptr);
    if (!worthShowing && !childPrinted) {
        lines.resize(at);
        return false;
    }
    return true;
}

std::string controllerPath(std::shared_ptr<ui::ViewController> vc)
{
    std::string path;
    while (vc) {
        path += (path.empty() ? "" : " > ") + std::string(vc->className());
        if (auto presented = vc->presentedViewController()) {
            vc = presented;
            continue;
        }
        if (auto tab = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
            path += "[" + std::to_string(tab->selectedIndex()) + "]";
            vc = tab->selectedViewController();
            continue;
        }
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
            if (nav->viewControllers().size() > 1)
                path += "[" + std::to_string(nav->viewControllers().size()) + "]";
            vc = nav->topViewController();
            continue;
        }
        break;
    }
    return path;
}

}

std::string Driver::printScreen() const
{
    layout();
    std::vector<std::string> lines;
    auto* win = window();
    lines.push_back("screen: " + (win ? controllerPath(win->rootViewController()) : std::string("(no window)")));
    for (auto& w : visibleWindows())
        printView(w, 0, lines);
    for (auto& a : alerts()) {
        std::string line = std::string(a.actionSheet ? "action sheet" : "alert") + ": \"" + a.title + "\"";
        if (!a.message.empty())
            line += " \"" + a.message + "\"";
        for (auto& b : a.buttons)
            line += " [" + b + "]";
        lines.push_back(line);
    }
    for (auto& t : toasts())
        lines.push_back("toast: \"" + t + "\"");
    if (auto h = hud(); h.shown)
        lines.push_back("progress: \"" + h.text + "\"");
    std::string out;
    for (auto& l : lines)
        out += l + "\n";
    return out;
}

}
