#include "common/XXBasicNavViewController.h"

#include "activities/VDPlayAVideoViewController.h"

void XXBasicNavViewController::viewDidLoad()
{
    ui::NavigationController::viewDidLoad();
    interactivePopGestureRecognizer()->delegate = std::weak_ptr<ui::GestureRecognizerDelegate>(self<XXBasicNavViewController>());
}

void XXBasicNavViewController::pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated)
{
    if (controller && !viewControllers().empty())
        controller->hidesBottomBarWhenPushed = true;
    ui::NavigationController::pushViewController(std::move(controller), animated);
}

bool XXBasicNavViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&)
{
    if (viewControllers().size() <= 1)
        return false;
    // The video screen uses horizontal drags for its own controls.
    if (dynamic_cast<VDPlayAVideoViewController*>(topViewController().get()))
        return false;
    return true;
}

void XXBasicNavViewController::backButtonClick()
{
}
