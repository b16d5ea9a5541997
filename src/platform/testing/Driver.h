#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {
class DevServer;
}

namespace ui {
class Control;
class ScrollView;
class TableView;
class View;
class ViewController;
class Window;
}

namespace vt {

// A step the user could not take: nothing to tap, something else on top, no alert showing.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Direction { Left, Right, Up, Down };

// An alert or action sheet on screen, as the user reads it.
struct AlertInfo {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    bool actionSheet = false;
};

// The progress overlay (spinner and message) of the screen.
struct HudInfo {
    bool shown = false;
    std::string text;
};

// A visible text and where it shows (window coordinates).
struct ScreenText {
    std::string text;
    ui::Rect frame;
    std::shared_ptr<ui::View> view;
    // An empty field's placeholder: shown, but not text the field holds.
    bool placeholder = false;
};

// Acts on the app as a user would, through the screen: taps land where a finger would and reach
// whatever is on top there, text goes in through the field's own editing path, drags go through
// the window's touch handling. Reads back what a person would see.
//
// A target is "#identifier" (accessibility identifier), a visible text (a label, a button's
// title, a text field's text or placeholder), or a view class name.
//
// Like a UI-test framework, every action first lets what keeps a finger off the screen finish:
// a navigation slide, a modal presentation, a view animating in or out where the finger lands.
// The virtual clock advances for it (at most `syncLimit` seconds), and the log says so. A tap
// that nothing takes fails and says what lay at the point.
class Driver {
public:
    // Where the driver says what it waited for; by default standard error.
    using Log = std::function<void(const std::string& line)>;
    void setLog(Log log) { m_log = std::move(log); }
    // The longest wait for the screen to come to rest before an action.
    double syncLimit = 5;

    // --- finding ---
    // The topmost visible view for `target`, or nullptr.
    std::shared_ptr<ui::View> find(const std::string& target) const;
    std::vector<std::shared_ptr<ui::View>> findAll(const std::string& target) const;
    template<class T>
    std::shared_ptr<T> findAs(const std::string& target) const
    {
        for (auto& view : findAll(target))
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                return typed;
        return nullptr;
    }
    // Whether the view shows: in a visible window, no hidden or transparent ancestor, and at
    // least partly on the screen.
    static bool isVisible(const ui::View& view);
    // Where a finger would touch the view (its visible centre, window coordinates).
    static std::optional<ui::Point> touchPoint(const ui::View& view);
    // Whether a tap at the view's centre would reach it; `why` tells what stands in the way.
    bool canTap(const ui::View& view, std::string* why = nullptr) const;
    // Whether the control that is the target (or holds it: a button's title) takes touches. The
    // screen comes to rest first, as for a tap. Throws DriverError when the target is missing or
    // is not part of a control.
    bool isEnabled(const std::string& target);

    // --- acting ---
    // Taps the target's centre, as a finger would: the view the hit test finds there takes the
    // touch. For a text that may be a transparent button lying over it, as long as it belongs to
    // the text's own screen. Throws DriverError when the target is missing, off screen or
    // covered, when the control there is disabled, or when nothing takes the touch.
    void tap(const std::string& target);
    // Taps the view's centre; the touch must reach the view itself (or a view inside it).
    void tap(const std::shared_ptr<ui::View>& view);
    // A tap at a point of the key window; returns the view that took it.
    std::shared_ptr<ui::View> tapAt(ui::Point windowPoint);
    // Types at the end of a text field or text view, key by key, through its delegate; the
    // field takes focus first.
    void type(const std::string& target, const std::string& text);
    void type(const std::shared_ptr<ui::View>& field, const std::string& text);
    // Pastes `text` at the caret (the end of the text) in one edit, as the phone's paste does.
    void paste(const std::string& target, const std::string& text);
    // Empties the field: its clear button when it shows one, otherwise select all and delete.
    void clear(const std::string& target);
    // Presses backspace `count` times.
    void deleteBackward(const std::string& target, int count = 1);
    // Replaces what the field holds key by key, as a user does: backspace until it is empty, then
    // types `text`. Throws DriverError when a backspace leaves the text as it was.
    void retype(const std::string& target, const std::string& text);
    // The swipe from the left edge on the visible navigation stack. True when it popped; the
    // slide is run to its end.
    bool swipeBack();
    // The back control of the visible navigation bar (its left item or back button), tapped;
    // without one, the screen's own back button (a screen that hides the bar and draws its
    // own); without that, the swipe back. True when a screen went away.
    bool back();
    // A finger swipe across the target (or the middle of the screen): 60 % of the screen width
    // sideways, half its height up or down. With `untilRest` the clock runs until scrolling stops.
    void swipe(Direction direction, const std::string& target = "", bool untilRest = true);
    // A finger drag by `translation` starting at the view's centre over `duration` seconds.
    void drag(const std::shared_ptr<ui::View>& view, ui::Point translation, double duration = 0.25,
              bool untilRest = true);
    // A slow drag that leaves the scroll view at `offset` (within its content), then rests.
    void scroll(const std::shared_ptr<ui::ScrollView>& scrollView, ui::Point offset);
    // Pulls the list down 100 points past its top and lets go.
    void pullToRefresh(const std::shared_ptr<ui::ScrollView>& table);
    void tapAlertButton(const std::string& title);
    void tapActionSheetButton(const std::string& title);
    // Hands a file to the image picker on screen, as if the user had picked it.
    void pick(const std::string& file);

    // --- the server's replies ---
    // The development server the app talks to (the harness sets it); without one, hold and
    // release throw.
    void setServer(devserver::DevServer* server) { m_server = server; }
    // Keeps the replies to requests whose path ("platform/MyLive", no leading "/") starts with
    // the prefix at the server until released, so that a test can choose the order in which
    // replies reach the app. A held request counts as received from its arrival on.
    void hold(const std::string& pathPrefix);
    // Sends the oldest `count` held replies matching the prefix one at a time, letting the app
    // handle each (settle) before the next, so the order the test chose is the order the app
    // sees. With the default count every reply held now goes, and the prefix is held no more.
    void release(const std::string& pathPrefix, size_t count = SIZE_MAX);
    // Sends the newest held reply matching the prefix and lets the app handle it, so that of
    // requests alike (the same path and query) the later can be answered first. The prefix
    // stays held.
    void releaseNewest(const std::string& pathPrefix);

    // --- time ---
    // Moves the virtual clock, firing timers and animations on the way.
    void advance(double seconds);
    // Runs posted tasks and waits for outstanding HTTP replies; the clock does not move. A
    // request whose reply is held at the server is not waited for, nor a download the server
    // holds part way (a delivery's hold).
    void settle();
    // Moves the clock in small steps, settling replies on the way, until the text shows (as
    // sees() reads it) or `limit` seconds passed. Returns whether it showed.
    bool waitFor(const std::string& text, double limit = 5);
    // The same until the screen path holds `className` and its transition has ended.
    bool waitForScreen(const std::string& className, double limit = 5);
    // Runs the clock in small steps until no scroll view is moving (at most `limit` seconds).
    void waitForScrolling(double limit = 3);
    // Lets navigation slides, modal presentations and views animating where a finger would
    // land at `point` finish, and with `screen` every animation in it that holds touches back
    // (a list closing whose end a button waits for), as a UI-test framework waits for the app to
    // be idle (at most `syncLimit` seconds). Returns the seconds waited.
    double waitUntilIdle(std::optional<ui::Point> point = std::nullopt, const ui::View* screen = nullptr);
    // Lets running screen transitions (navigation slides, modal presentations) end.
    double waitForTransitions();
    // What an action would wait for now, or empty.
    std::string busyReason(std::optional<ui::Point> point = std::nullopt, const ui::View* screen = nullptr) const;

    // --- reading ---
    ui::Window* window() const;
    // The screen on top: the root controller followed through presented screens, the selected
    // tab and the top of navigation stacks.
    std::shared_ptr<ui::ViewController> top() const;
    std::string topClass() const;
    // Every screen from the window's root to the top: presented screens, the selected tab, the
    // top of navigation stacks.
    std::vector<std::string> screenClasses() const;
    // The same joined as "VDTabBarViewController > XXBasicNavViewController > VDMyselfViewController".
    std::string screenPath() const;
    bool showsScreen(const std::string& className) const;
    // Every visible text, in reading order (top to bottom, left to right).
    std::vector<ScreenText> visibleTexts() const;
    std::vector<std::string> texts() const;
    // Whether a visible text reads `text`: the whole text, or lines of it (a label or overlay
    // of several lines matches a run of its lines). A placeholder is not text.
    bool sees(const std::string& text) const;
    // Whether an empty field shows `text` as its placeholder.
    bool seesPlaceholder(const std::string& text) const;
    std::vector<std::string> toasts() const;
    std::vector<AlertInfo> alerts() const;
    HudInfo hud() const;
    // Draws the key window to a PNG file. `missingPictures`, when given, gets the bundle images
    // the picture had to show as labelled grey boxes.
    bool screenshot(const std::string& path, std::vector<std::string>* missingPictures = nullptr) const;
    // The screen as an indented tree of what a user sees.
    std::string printScreen() const;

private:
    std::shared_ptr<ui::View> findWhenIdle(const std::string& target, const char* action);
    std::shared_ptr<ui::View> fieldFor(const std::string& target, const char* action);
    void say(const std::string& line) const;
    void tapChecked(const std::shared_ptr<ui::View>& view, bool sameScreen, const std::string& target);
    bool waitUntil(const std::string& what, double limit, const std::function<bool()>& shown);
    // The control a view is or lies in (a button's title label), or nullptr.
    static std::shared_ptr<ui::Control> controlFor(const std::shared_ptr<ui::View>& view);
    // The top screen's view, for waiting until it is idle; nullptr before it loaded.
    const ui::View* topScreenView() const;
    // A visible back button the top screen draws itself, or nullptr.
    std::shared_ptr<ui::View> ownBackButton() const;

    Log m_log;
    devserver::DevServer* m_server = nullptr;
};

}
