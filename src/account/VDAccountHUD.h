#pragma once

#include <memory>
#include <string>

namespace ui {
class View;
}

// The progress overlay of the account screens: a blocking spinner over a screen's view while
// its request runs, and short messages (success, information, failure) that hide themselves.
// One overlay at a time, as on the phone: a message takes the spinner's place.
class VDAccountHUD {
public:
    static constexpr double messageDuration = 1.5;

    // Covers `view` with the spinner; touches on it go nowhere until it is hidden.
    static void showSpinner(ui::View& view);
    static void showSuccess(const std::string& text);
    static void showInfo(const std::string& text);
    static void showError(const std::string& text);
    // Hides the spinner and any message at once.
    static void dismiss();

    static bool isShowingSpinner();
};
