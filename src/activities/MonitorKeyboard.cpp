/*
 * Turns the keyboard's frame-change notifications into a height for the video screen.
 * monitoringKeyboard keeps the screen as a weak pointer and sends every frame change to
 * keyboardWillShow. keyboardHeight reads the end frame from the notification and measures how much
 * of the screen it covers. keyboardWillShow hands that height to the screen while it still exists
 * and logs the height and width; keyboardWillHide only logs.
 */
#include "activities/MonitorKeyboard.h"

#include "activities/VDPlayAVideoViewController.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

struct KeyboardFrame {
    double y = 0;
    double width = 0;
    double height = 0;
};

// Each field falls back to 0 on its own: missing userInfo, a missing end-frame entry, an end frame
// that is not an object, or a field that is not a number.
KeyboardFrame endFrame(const fnd::Notification& note)
{
    KeyboardFrame frame;
    if (!note.userInfo.is_object() || !note.userInfo.contains(ui::Keyboard::frameEndKey))
        return frame;
    const fnd::Value& end = note.userInfo[ui::Keyboard::frameEndKey];
    auto number = [&](const char* key) {
        return end.is_object() && end.contains(key) && end[key].is_number() ? end[key].get<double>() : 0.0;
    };
    frame.y = number("y");
    frame.width = number("width");
    frame.height = number("height");
    return frame;
}

int truncatedPoints(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 100000.0)) : 0;
}

}

void MonitorKeyboard::monitoringKeyboard(const std::shared_ptr<VDPlayAVideoViewController>& screen)
{
    viewController = screen;
    // Every frame change, up or down, reaches keyboardWillShow; keyboardWillHide is not registered
    // here.
    m_observer = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::Keyboard::willChangeFrameNotification, [this](const fnd::Notification& note) { keyboardWillShow(note); });
}

int MonitorKeyboard::keyboardHeight(const fnd::Notification& note)
{
    // The keyboard also announces its way down, with its full height and a frame below the
    // screen: the bar must then come down rather than stay lifted over nothing.
    const KeyboardFrame frame = endFrame(note);
    const double covered = ui::Screen::main().bounds().height() - frame.y;
    // Worked example on an 812-high screen: a keyboard ending at y 521 and 291 high covers 291, so
    // 291 is returned; one ending at y 812 covers 0, so 0 is returned.
    return truncatedPoints(std::min(frame.height, covered));
}

void MonitorKeyboard::keyboardWillShow(const fnd::Notification& note)
{
    const int height = keyboardHeight(note);
    // The height is still logged when the screen is gone.
    if (auto screen = viewController.lock())
        screen->setKeyboardH(height);
    fnd::debugLog("键盘高度是  %@", height);
    fnd::debugLog("键盘宽度是  %@", truncatedPoints(endFrame(note).width));
}

void MonitorKeyboard::keyboardWillHide(const fnd::Notification& note)
{
    const KeyboardFrame frame = endFrame(note);
    fnd::debugLog("0000000键盘高度是  %@", truncatedPoints(frame.height));
    fnd::debugLog("0000000键盘宽度是  %@", truncatedPoints(frame.width));
}
