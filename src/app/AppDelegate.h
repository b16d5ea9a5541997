#pragma once

#include <memory>
#include <optional>
#include <string>

class VDUserModel;

namespace http {
enum class ReachabilityStatus;
}

namespace ui {
class Window;
}

// The application delegate: the window and the app-wide state that every screen reads through
// AppDelegate::shared().
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
public:
    // The delegate of the running app. Made on first use; launch code (and each test) may
    // install a fresh one.
    static std::shared_ptr<AppDelegate> shared();
    static void setShared(std::shared_ptr<AppDelegate> delegate);

    virtual ~AppDelegate();

    // The application window. The launch code creates it and makes it key; screens that switch
    // the root controller reach it here.
    std::shared_ptr<ui::Window> window;

    // Network state: unset until the first reachability report, then "wifi", "移动网络" or "0".
    // Screens test only for "0"; unset counts as online.
    std::optional<std::string> netState;

    // The signed-in user; null when signed out.
    std::shared_ptr<VDUserModel> userModel;

    // Launch, first step: the user archived under "userModel", if any and readable; otherwise
    // userModel stays as it is (unset at launch).
    void restoreUserModel();

    // The reachability handler: maps a monitor status onto netState of the shared delegate.
    static void applyReachabilityStatus(http::ReachabilityStatus status);
    // The text for a status; nullopt for a value outside the four, which leaves netState as it is.
    static std::optional<std::string> netStateForStatus(http::ReachabilityStatus status);
};
