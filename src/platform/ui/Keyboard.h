#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The on-screen keyboard. It rises when a text input takes focus and goes down when the last one
// lets go, posting the keyboard notifications on the default centre with the frames in the
// user info, as {"x","y","width","height"} objects.
class Keyboard {
public:
    static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* willChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* didChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* frameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* frameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* durationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* curveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double animationDuration = 0.25;

    static bool isVisible();
    // On screen when visible; below the bottom edge, with its last height, when not.
    static Rect frame();

    // Called by text inputs. `numericPad`: the number pads are lower than the letter keyboard.
    static void show(bool numericPad);
    static void hide();
    // While focus moves from one input to another the keyboard stays up.
    static void beginFocusChange();
    static void endFocusChange();
    static bool isChangingFocus();
    // Down at once without notifications (between tests).
    static void reset();
};

}
