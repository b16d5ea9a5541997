#include "platforms/VDSubmitApplyInfoViewController.h"

#include "platforms/VDApplicationPicViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplySuccessViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

#include <cstdlib>

namespace {

constexpr int personalCentreTab = 3;

}

void VDSubmitApplyInfoViewController::attachPhotoScreen(VDApplicationPicViewController& screen)
{
    screen.submitInfoVC = self<VDSubmitApplyInfoViewController>();
}

void VDSubmitApplyInfoViewController::addControls()
{
    const double width = ui::Screen::main().bounds().width();
    m_submitButton = std::make_shared<ui::Button>(ui::Rect(18, 500, width - 36, 40), ui::ButtonType::System);
    m_submitButton->setAccessibilityIdentifier("submitButton");
    m_submitButton->setClipsToBounds(true);
    m_submitButton->layer()->cornerRadius = 5;
    m_submitButton->setTitle("提交申请", ui::ControlState::Normal);
    m_submitButton->setTitle("提交申请", ui::ControlState::Selected);
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
    m_submitButton->setTitleColor(ui::Color::white(), ui::ControlState::Disabled);
    m_submitButton->addTarget(self<VDSubmitApplyInfoViewController>(), &VDSubmitApplyInfoViewController::submitApplyButtonClick,
                              ui::ControlEvent::TouchUpInside);
    tableView->addSubview(m_submitButton);
}

void VDSubmitApplyInfoViewController::setSubmitButtonBackgroundColor()
{
    if (!m_submitButton)
        return;
    // The button lights up only when a tap would really send: the same checks as the tap.
    const bool photos = IDCell->uploadButton->isSelected() && posterCell->uploadButton->isSelected()
        && uploadLifePicCell->uploadButton->isSelected() && uploadLifePicCell->anotherUploadButt()->isSelected();
    const bool ready = photos && fieldsCanBeSent(fields(), 2);
    m_submitButton->setEnabled(ready);
    m_submitButton->setBackgroundColor(colorWithHexString(ready ? "f14b83" : "cccccc"));
}

void VDSubmitApplyInfoViewController::submitApplyButtonClick(ui::Control&)
{
    if (!fieldsCanBeSent(fields(), 2))
        return;
    if (fieldsDifferFromModel())
        saveUserApplyInfoAndApplyPlatForm();
    else
        applyPlatformRequest();
}

void VDSubmitApplyInfoViewController::saveUserApplyInfoAndApplyPlatForm()
{
    if (AppDelegate::isOffline()) {
        KelTools::showMessageInBottom("暂无网络，请检查后再试");
        return;
    }
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    std::weak_ptr<VDSubmitApplyInfoViewController> weak = self<VDSubmitApplyInfoViewController>();
    KelHttpRequest::get(
        modifyAnchorInfoQuery(), fnd::Value(),
        [weak](const fnd::Value& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            outside::ProgressHUD::hideHUDForView(*screen->view(), true);
            if (ReplyEnvelope::isOk(reply))
                screen->applyPlatformRequest();
            else
                screen->showAlertViewWithTitle("提示！", "信息保存失败，请重试", {}, "知道了！", std::nullopt, 0);
        },
        [weak](const http::Error&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            outside::ProgressHUD::hideHUDForView(*screen->view(), true);
            KelTools::showMessageInBottom("请求失败，请稍后重试");
        });
}

void VDSubmitApplyInfoViewController::applyPlatformRequest()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试！", {}, "知道了", std::nullopt, 0);
        return;
    }
    outside::ProgressHUD::dismiss();
    m_submitButton->setEnabled(false);
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    auto user = AppDelegate::shared()->userModel;
    std::string path = accountQuery("platform/ApplyPlatform",
                                    { { "uId", user && user->uid ? *user->uid : "" }, { "platId", platformID } });
    std::weak_ptr<VDSubmitApplyInfoViewController> weak = self<VDSubmitApplyInfoViewController>();
    KelHttpRequest::get(
        path, fnd::Value(),
        [weak](const fnd::Value& reply) {
            if (auto screen = weak.lock())
                screen->applyReplied(reply);
        },
        [weak](const http::Error&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->m_submitButton->setEnabled(true);
            fnd::RunLoop::main().post([weak] {
                auto screen = weak.lock();
                if (!screen)
                    return;
                outside::ProgressHUD::hideHUDForView(*screen->view(), true);
                outside::ProgressHUD::showFailure("申请失败");
            });
        });
}

void VDSubmitApplyInfoViewController::applyReplied(const fnd::Value& reply)
{
    m_submitButton->setEnabled(true);
    outside::ProgressHUD::hideHUDForView(*view(), true);
    const std::string result = fnd::describe(ReplyEnvelope::result(reply));
    if (ReplyEnvelope::isOk(reply)) {
        if (result != "1")
            return;
        auto success = std::make_shared<VDApplySuccessViewController>();
        success->platformName = platformName;
        if (auto navigation = navigationController())
            navigation->pushViewController(success, true);
        raisePersonalCentreBadge();
    } else if (result == "0") {
        showAlertViewWithTitle("提示！", "您申请的平台个数已超出限制", {}, "知道了", std::nullopt, 0);
    } else {
        fnd::RunLoop::main().post([] { outside::ProgressHUD::showFailure("申请失败"); });
    }
}

void VDSubmitApplyInfoViewController::raisePersonalCentreBadge()
{
    auto tabs = tabBarController();
    if (!tabs || static_cast<int>(tabs->viewControllers().size()) <= personalCentreTab)
        return;
    auto item = tabs->viewControllers()[personalCentreTab]->tabBarItem();
    const int current = item->badgeValue() ? std::atoi(item->badgeValue()->c_str()) : 0;
    item->setBadgeValue(std::to_string(current + 1));
}
