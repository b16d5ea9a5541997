/*
 * Handles the submit side of the application form. addControls puts the submit button on the
 * table, and setSubmitButtonBackgroundColor enables it only when all four photo buttons are
 * selected and the fields pass fieldsCanBeSent at level 2. A tap either saves changed fields
 * through modifyAnchorInfoQuery and then applies, or applies at once. Both requests run under one
 * ServerAction covering platforms and messages. An accepted reply raises the badge, marks the home
 * screen for reloading and pushes the success screen.
 */
#include "platforms/VDSubmitApplyInfoViewController.h"

#include "platforms/VDApplicationPicViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "common/ServerAction.h"
#include "common/TabBadge.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplySuccessViewController.h"
#include "platforms/VDMainViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"


void VDSubmitApplyInfoViewController::attachPhotoScreen(VDApplicationPicViewController& screen)
{
    screen.submitInfoVC = self<VDSubmitApplyInfoViewController>();
}

void VDSubmitApplyInfoViewController::addControls()
{
    const double width = ui::Screen::main().bounds().width();
    // Placed at y 500, 18 points in from each side of the main screen's width; as a subview of the
    // table it sits in the table's content, not over the screen.
    m_submitButton = std::make_shared<ui::Button>(ui::Rect(18, 500, width - 36, 40), ui::ButtonType::System);
    m_submitButton->setAccessibilityIdentifier("submitButton");
    m_submitButton->setClipsToBounds(true);
    m_submitButton->layer()->cornerRadius = 5;
    m_submitButton->setTitle("提交申请", ui::ControlState::Normal);
    m_submitButton->setTitle("提交申请", ui::ControlState::Selected);
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
    // The title stays white when disabled; only the background set by
    // setSubmitButtonBackgroundColor tells the two states apart.
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Disabled);
    m_submitButton->addTarget(self<VDSubmitApplyInfoViewController>(), &VDSubmitApplyInfoViewController::submitApplyButtonClick,
                              ui::ControlEvent::TouchUpInside);
    tableView->addSubview(m_submitButton);
}

void VDSubmitApplyInfoViewController::setSubmitButtonBackgroundColor()
{
    // The form callbacks may call this before the button is built; it then does nothing.
    if (!m_submitButton)
        return;
    // The button lights up only when a tap would really send: the same checks as the tap.
    const bool photos = IDCell->uploadButton->isSelected() && posterCell->uploadButton->isSelected()
        && uploadLifePicCell->uploadButton->isSelected() && uploadLifePicCell->anotherUploadButt()->isSelected();
    // Four selected photo buttons with fields failing level 2 give ready false: the button is
    // disabled and grey. All four plus passing fields enable it in the accent colour.
    const bool ready = photos && fieldsCanBeSent(fields(), 2);
    m_submitButton->setEnabled(ready);
    m_submitButton->setBackgroundColor(colorWithHexString(ready ? "f14b83" : "cccccc"));
}

void VDSubmitApplyInfoViewController::submitApplyButtonClick(ui::Control&)
{
    // The fields are checked again when the button is tapped; a form that fails level 2 sends
    // nothing, even if the button still reads enabled.
    if (!fieldsCanBeSent(fields(), 2))
        return;
    // Unchanged fields skip the save. applyPlatformRequest then gets no action and begins its own.
    if (fieldsDifferFromModel())
        saveUserApplyInfoAndApplyPlatForm();
    else
        applyPlatformRequest(nullptr);
}

void VDSubmitApplyInfoViewController::saveUserApplyInfoAndApplyPlatForm()
{
    // Checked before an action begins, so an offline tap leaves no action open.
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无网络，请检查后再试");
        return;
    }
    auto action = ServerAction::begin(ServerData::Platforms | ServerData::Messages);
    // A null action means none could begin, and the tap does nothing.
    if (!action)
        return;
    // The callbacks hold the screen strongly, so it lives until the save reply comes even if it is
    // popped meanwhile.
    auto screen = self<VDSubmitApplyInfoViewController>();
    // The application follows the save as a step of the same action: the window stays covered.
    action->get(
        modifyAnchorInfoQuery(),
        [screen, action](const fnd::Value& reply) {
            // Only an ok envelope goes on, and it hands over the same action so that the
            // application runs as its next step; a refused save shows an alert and applies
            // nothing.
            if (ReplyEnvelope::isOk(reply))
                screen->applyPlatformRequest(action);
            else
                screen->showAlertViewWithTitle("提示！", "信息保存失败，请重试", {}, "知道了！", std::nullopt, 0);
        },
        [](const http::Error&) { KelTools::showMessageInBottom("请求失败，请稍后重试"); });
}

void VDSubmitApplyInfoViewController::applyPlatformRequest(std::shared_ptr<ServerAction> action)
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试！", {}, "知道了", std::nullopt, 0);
        return;
    }
    // Reached straight from the tap (nullptr) or from the save's reply (its action); only the
    // first case begins a new action.
    if (!action)
        action = ServerAction::begin(ServerData::Platforms | ServerData::Messages);
    if (!action)
        return;
    outside::ProgressHUD::dismiss();
    // Disabled while the request is out so that a second tap cannot apply twice; applyReplied and
    // applyFailed enable it again.
    m_submitButton->setEnabled(false);
    auto user = AppDelegate::shared()->userModel;
    // Without a signed-in user or uid the request still goes out, with an empty "uId".
    std::string path = accountQuery("platform/ApplyPlatform",
                                    { { "uId", user && user->uid ? *user->uid : "" }, { "platId", platformID } });
    action->get(path, self<VDSubmitApplyInfoViewController>(), &VDSubmitApplyInfoViewController::applyReplied,
                &VDSubmitApplyInfoViewController::applyFailed);
}

void VDSubmitApplyInfoViewController::applyFailed()
{
    m_submitButton->setEnabled(true);
    fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("申请失败"); });
}

void VDSubmitApplyInfoViewController::applyReplied(const fnd::Value& reply)
{
    m_submitButton->setEnabled(true);
    // The result member is compared as text: "1" in an ok envelope is an accepted application, and
    // "0" in a refused one is the platform limit.
    const std::string result = fnd::describe(ReplyEnvelope::result(reply));
    if (ReplyEnvelope::isOk(reply)) {
        // An ok envelope with any other result ends here with no message; the button is already
        // enabled again.
        if (result != "1")
            return;
        applicationAccepted();
        auto success = std::make_shared<VDApplySuccessViewController>();
        success->platformName = platformName;
        if (auto navigation = navigationController())
            navigation->pushViewController(success, true);
    } else if (result == "0") {
        showAlertViewWithTitle("提示！", "您申请的平台个数已超出限制", {}, "知道了", std::nullopt, 0);
    } else {
        fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("申请失败"); });
    }
}

void VDSubmitApplyInfoViewController::applicationAccepted()
{
    TabBadge::raisePersonalCentre();
    // The home lists show the platform applied to, wherever the application was made.
    auto app = AppDelegate::shared();
    // The window's root must be a tab bar controller, its first tab a navigation controller and
    // that stack's root a VDMainViewController; any mismatch stops here, after the badge has gone
    // up.
    auto tabs = app && app->window ? std::dynamic_pointer_cast<ui::TabBarController>(app->window->rootViewController()) : nullptr;
    if (!tabs || tabs->viewControllers().empty())
        return;
    auto homeStack = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().front());
    if (!homeStack || homeStack->viewControllers().empty())
        return;
    if (auto home = std::dynamic_pointer_cast<VDMainViewController>(homeStack->viewControllers().front()))
        home->isNeedReload = "1";
}
