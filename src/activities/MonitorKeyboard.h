#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <memory>

class VDPlayAVideoViewController;

// Tells the video screen how high the keyboard stands, so that its comment bar rides on it. It
// keeps the screen without owning it; the observation ends with the monitor.
class MonitorKeyboard {
public:
    void monitoringKeyboard(const std::shared_ptr<VDPlayAVideoViewController>& screen);

    void keyboardWillShow(const fnd::Notification& note);
    // Logs the keyboard's frame; nothing registers it.
    void keyboardWillHide(const fnd::Notification& note);

    std::weak_ptr<VDPlayAVideoViewController> viewController;

    // How much of the screen the keyboard covers once the change that `note` announces is over:
    // its height when it ends on screen, 0 when it ends below the bottom edge.
    static int keyboardHeight(const fnd::Notification& note);

private:
    fnd::NotificationCenter::Token m_observer;
};
