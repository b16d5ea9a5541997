#pragma once

#include "platform/foundation/Value.h"

// What the phone's main interface file and application main do, and the way back for tests.
class AppMain {
public:
    // Makes the window at the screen's bounds and AppDelegate::shared() with that window, runs
    // the delegate's launch, makes ViewController the first screen, makes the window key and
    // visible, and makes the application active (the delegate hears applicationDidBecomeActive).
    static void launch(const fnd::Value& launchOptions = nullptr);
    // Tears the app down so that a test can launch again in the same process: drops the window
    // and its root with its alerts, sheets and the server action out, resets AppDelegate::shared(), the no-network
    // view, the push and share clients, the application's badge and state and the
    // notification centre's observers.
    static void shutdown();
};
