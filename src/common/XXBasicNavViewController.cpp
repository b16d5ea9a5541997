#include "common/XXBasicNavViewController.h"

#include "activities/VDPlayAVideoViewController.h"
#include "common/ServerAction.h"
#include "platforms/VDApplySuccessViewController.h"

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
    // A request that changes the server keeps its screen until the reply is handled.
    if (ServerAction::isRunning())
        return false;
    // The video screen uses horizontal drags for its own controls.
    if (dynamic_cast<VDPlayAVideoViewController*>(topViewController().get()))
        return false;
    // An accepted application has no way back to its form: the way on is "完成" or "继续申请其他平台".
    if (dynamic_cast<VDApplySuccessViewController*>(topViewController().get()))
        return false;
    return true;
}

void XXBasicNavViewController::backButtonClick()
{
}
