#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"

// The navigation stack of every tab: screens above the root hide the tab bar, and the swipe back
// is refused at the root, on the video detail screen, on the application-success screen and while
// a request that changes the server is out.
class XXBasicNavViewController : public ui::NavigationController, public ui::GestureRecognizerDelegate {
public:
    using ui::NavigationController::NavigationController;
    const char* className() const override { return "XXBasicNavViewController"; }

    void viewDidLoad() override;
    void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) override;
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    void backButtonClick();
};
