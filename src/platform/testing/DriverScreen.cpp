/*
 * Reads the screen back as a user would see it: the window and screen on top, the visible texts in
 * reading order, toasts, alerts, the progress overlay, a PNG of the key window and an indented
 * text tree. Most readers call layout() first so that frames are current, then walk the visible
 * windows through the query helpers. sees() builds on visibleTexts() and toasts(), and
 * printScreen() joins the view tree with alerts(), toasts() and hud().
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

using namespace query;
using ui::View;

// --- reading ---

ui::Window* Driver::window() const
{
    // The key window comes first; without one, the first of visibleWindows(); with neither,
    // nullptr.
    if (auto* key = ui::Window::keyWindow())
        return key;
    auto windows = visibleWindows();
    return windows.empty() ? nullptr : windows.front().get();
}

std::shared_ptr<ui::ViewController> Driver::top() const
{
    // Presented screens are followed before tabs and stacks, so a modal over the tab bar wins. A
    // tab bar with no selection, or an empty navigation stack, stops the walk at the container
    // itself. A tab bar whose selected tab is a navigation controller holding two screens yields
    // the second screen.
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
    // Empty when there is no window or no root controller.
    return vc ? vc->className() : "";
}

std::vector<ScreenText> Driver::visibleTexts() const
{
    // Lays out first, so that visibleRect and the frames used for sorting match what would be
    // drawn.
    layout();
    std::vector<ScreenText> list;
    walkAllVisible([&](const std::shared_ptr<View>& v) {
        bool placeholder = false;
        // The placeholder flag is kept with the text, so that sees() can skip placeholders and
        // seesPlaceholder() can find only them.
        if (auto t = ownText(*v, &placeholder); t && isVisible(*v))
            list.push_back({ *t, visibleRect(*v), v, placeholder });
        // A page's text reads line by line, in its order (the sort below is stable).
        if (auto* web = dynamic_cast<const ui::WebView*>(v.get()); web && !web->pageText().empty() && isVisible(*v)) {
            // Each line of the page, empty ones included, becomes its own entry with the web
            // view's rect. Equal frames fall in one band at one x, so the stable sort keeps the
            // page's order.
            std::istringstream lines(web->pageText());
            for (std::string line; std::getline(lines, line);)
                list.push_back({ line, visibleRect(*v), v });
        }
    });
    // Reading order: lines from the top, left to right within a line. Texts whose middles fall
    // in the same band of a few points share a line (bands keep the order a strict one).
    auto line = [](const ScreenText& t) { return static_cast<long>(std::floor(t.frame.midY() / 6)); };
    // Bands are 6 points tall. Mid y 100 and 104 both floor to band 16 and order by x, while mid y
    // 95 is band 15 and comes first. Whole bands, unlike a distance tolerance, keep the comparison
    // transitive.
    std::stable_sort(list.begin(), list.end(), [&](const ScreenText& a, const ScreenText& b) {
        if (line(a) != line(b))
            return line(a) < line(b);
        // Within a band the left edge decides; on equal edges the walk order stays.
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

namespace {

// The lines of a text, each trimmed, empty ones left out.
std::vector<std::string> linesOf(const std::string& text)
{
    // The line " a \n\n b" gives {"a", "b"}, since spaces, tabs and carriage returns are trimmed
    // and blank lines are dropped.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        auto last = line.find_last_not_of(" \t\r");
        lines.push_back(line.substr(first, last - first + 1));
    }
    return lines;
}

// Whether `wanted` is the text, or a run of whole lines of it.
bool readsAs(const std::string& shown, const std::string& wanted)
{
    // An exact match needs no splitting, and it keeps spacing that the line comparison would trim.
    if (shown == wanted)
        return true;
    auto have = linesOf(shown);
    auto want = linesOf(wanted);
    // A wanted text that is empty or only blank lines never matches by lines; only the exact
    // comparison above can accept it.
    if (want.empty() || want.size() > have.size())
        return false;
    // Slides a window of want.size() lines over the shown lines. Shown "Name\nAlice\nAge" matches
    // wanted "Alice\nAge" at i = 1, but not "lice", because lines must match whole.
    for (size_t i = 0; i + want.size() <= have.size(); ++i)
        if (std::equal(want.begin(), want.end(), have.begin() + static_cast<long>(i)))
            return true;
    return false;
}

}

bool Driver::sees(const std::string& text) const
{
    // Placeholders are skipped. Toasts are checked as well; their texts are joined with newlines,
    // so a wanted run of lines can span a toast's separate labels.
    for (auto& t : visibleTexts())
        if (!t.placeholder && readsAs(t.text, text))
            return true;
    for (auto& toast : toasts())
        if (readsAs(toast, text))
            return true;
    return false;
}

bool Driver::seesPlaceholder(const std::string& text) const
{
    // Exact comparison only, unlike the line matching in sees().
    for (auto& t : visibleTexts())
        if (t.placeholder && t.text == text)
            return true;
    return false;
}

std::vector<std::string> Driver::toasts() const
{
    layout();
    std::vector<std::string> out;
    // Only direct subviews of each visible window, other than its root view, are candidates:
    // overlays laid on the window itself.
    for (auto& w : visibleWindows()) {
        auto root = w->rootView();
        for (auto& child : w->subviews()) {
            // Overlays that are hidden, or whose presentation alpha is under 0.01, are skipped.
            if (child == root || child->isHidden() || child->presentation().alpha < 0.01)
                continue;
            // Alerts and progress overlays are left to alerts() and hud(), and a view with an
            // owner responder is skipped too.
            if (isAlertView(*child) || isHudView(*child) || child->ownerResponder())
                continue;
            // A subtree holding any control is not taken for a toast unless its class name has
            // "Toast" in it.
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
            // An overlay with no text gives no toast.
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
    // Alerts come first, then action sheets; a sheet has no message and is flagged actionSheet.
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
        // Only the first progress view in walk order counts; the early return ignores the rest. A
        // ProgressHUD reports its own text, while any other progress view gets its texts joined
        // with spaces.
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

bool Driver::screenshot(const std::string& path, std::vector<std::string>* missingPictures) const
{
    layout();
    auto* win = window();
    // With no window, nothing is written, false is returned and missingPictures is left as it was.
    if (!win)
        return false;
    render::Renderer renderer;
    const bool written = renderer.renderWindow(*win, path);
    // Filled even when writing the file failed.
    if (missingPictures)
        *missingPictures = renderer.missingPictures();
    return written;
}

namespace {

// Each part begins with a space. The page number is 1-based, so currentPage 1 of 5 prints "
// page=2/5". The scroll offset is rounded to whole points and shown only when it is not zero.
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
    // A hidden or transparent view, or a clipping view with nothing on screen, drops its whole
    // subtree. An unclipped view off screen is still walked, because its children may reach onto
    // the screen.
    if (view->isHidden() || view->presentation().alpha < 0.01 || (visibleRect(*view).isEmpty() && view->clipsToBounds()))
        return false;
    // The line goes in first, at index `at`, so the children's lines follow it. The resize below
    // takes it back out when neither the view nor any child is worth showing.
    size_t at = lines.size();
    bool onScreen = !visibleRect(*view).isEmpty();
    std::string line = std::string(static_cast<size_t>(depth) * 2, ' ') + describeView(*view) + details(*view) + " "
        + formatRect(view->convertRectTo(view->bounds(), nullptr));
    lines.push_back(line);
    bool childPrinted = false;
    for (auto& child : view->subviews()) {
        // A button's title label gets no line of its own unless it has an identifier.
        if (isTitleLabelOfButton(*child) && child->accessibilityIdentifier().empty())
            continue;
        // printView runs before the ||, so every child is visited even after one has printed.
        childPrinted = printView(child, depth + 1, lines) || childPrinted;
    }
    // A view on screen is kept for its text, identifier, control, image or scroll view, owner
    // responder, or for having no superview (the window at depth 0).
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

// Walks the same way as top() but names every controller. A tab bar is followed by "[selected
// index]", and a navigation controller holding more than one screen by "[count]", giving for
// example "Tabs[1] > Nav[3] > Detail".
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
    // The header line comes first; then the view trees of all visible windows, alerts and sheets,
    // toasts and the progress overlay, each line ending in a newline.
    lines.push_back("screen: " + (win ? controllerPath(win->rootViewController()) : std::string("(no window)")));
    for (auto& w : visibleWindows())
        printView(w, 0, lines);
    for (auto& a : alerts()) {
        // Reads as: alert: "Title" "Message" [OK] [Cancel]; the message part is left out when
        // empty.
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

