/*
 * Takes the six-digit cash password for one withdrawal and sends it, with the card id and amount
 * the previous screen set, to "bank/takenCash". "完成" first checks that all six digits are typed
 * and that the user is logged in. The "完成" button stays disabled until the reply or the failure
 * arrives. A reply's error code chooses where the screen goes next: back to the root, back to the
 * form, or nowhere. "忘记密码？" opens the identity check instead.
 */
#include "wallet/VDInputTakeMoneyPswViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ColorAddition.h"
#include "common/ServerAction.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"
#include "wallet/VDForgetTakeMoneyPswViewController.h"
#include "wallet/WalletRequest.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <algorithm>

void VDInputTakeMoneyPswViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("提现");
    const double w = ui::Screen::main().bounds().width();
    auto form = VDInputPswView::addWholePasswordForm(
        *view(), std::static_pointer_cast<ui::TextFieldDelegate>(self<VDInputTakeMoneyPswViewController>()), 210);
    pswView = form.entry;
    certainButton = form.certainButton;
    certainButton->addTarget(self<VDInputTakeMoneyPswViewController>(), &VDInputTakeMoneyPswViewController::certainButtonClick,
                             ui::ControlEvent::TouchUpInside);

    // Placed between the entry, which ends at y 160, and the "完成" button at 210.
    auto forget = std::make_shared<ui::Button>(ui::Rect(w - 105, 175, 80, 25));
    forget->setAccessibilityIdentifier("forgetPasswordButton");
    forget->setTitle("忘记密码？");
    forget->setTitleColor(colorWithHexString("666666"));
    forget->titleLabel()->setFont(ui::Font::system(14));
    auto underline = std::make_shared<ui::View>(ui::Rect(3, 20, 70, 1));
    underline->setBackgroundColor(colorWithHexString("999999"));
    underline->setUserInteractionEnabled(false);
    forget->addSubview(underline);
    forget->addTarget(self<VDInputTakeMoneyPswViewController>(), &VDInputTakeMoneyPswViewController::forgetPasswordButtonClick,
                      ui::ControlEvent::TouchUpInside);
    view()->addSubview(forget);
}

void VDInputTakeMoneyPswViewController::forgetPasswordButtonClick(ui::Control&)
{
    auto forget = std::make_shared<VDForgetTakeMoneyPswViewController>();
    // Marks the identity check as started from this withdrawal.
    forget->isFoeget = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(forget, true);
}

void VDInputTakeMoneyPswViewController::certainButtonClick(ui::Control&)
{
    // Ends editing and closes the number pad before any alert or request.
    view()->endEditing(true);
    if (!pswView->isComplete()) {
        showAlertViewWithTitle("提示", "请输入完整的提现密码", {}, "知道了", std::nullopt, 0);
        return;
    }
    takeMoneyRequest();
}

void VDInputTakeMoneyPswViewController::takeMoneyRequest()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("提示！", "暂无可用网络，请检查后重试！", {}, "知道了", std::nullopt, 0);
        return;
    }
    auto user = AppDelegate::shared()->userModel;
    const std::string uid = user ? user->uid.value_or("") : "";
    if (uid.empty()) {
        // Money is never asked for on nobody's behalf.
        showAlertViewWithTitle("提示", "请先登录后再提现", {}, "知道了", std::nullopt, 0);
        return;
    }
    // With no action to run, the screen returns before the button has been disabled, so it stays
    // usable.
    auto action = ServerAction::begin(ServerData::Balance);
    if (!action)
        return;
    // Keeps a second press from sending a second withdrawal while this one is still out; both the
    // reply and the failure enable the button again.
    certainButton->setEnabled(false);
    std::string path = accountQuery("bank/takenCash", { { "uId", uid },
                                                       { "bId", cardId },
                                                       { "moeny", moeny },
                                                       { "cashPwd", MD5(MD5(pswView->pswTF->text())) } });
    action->get(path, self<VDInputTakeMoneyPswViewController>(), &VDInputTakeMoneyPswViewController::takeMoneyReplied,
                &VDInputTakeMoneyPswViewController::takeMoneyFailed);
}

void VDInputTakeMoneyPswViewController::takeMoneyReplied(const fnd::Value& reply)
{
    certainButton->setEnabled(true);
    std::string code = ReplyEnvelope::errorcode(reply);
    auto navigation = navigationController();
    // Success and the once-a-day limit both end the withdrawal and go back to the root. A wrong
    // password goes back to the form. Any other code leaves the user on this screen.
    if (code == ErrorCode::Ok) {
        outside::ProgressHUD::showSuccess("提现成功");
        if (navigation)
            navigation->popToRootViewController(true);
    } else if (code == ErrorCode::Failed) {
        outside::ProgressHUD::showFailure("密码有误！");
        popToForm();
    } else if (code == ErrorCode::OneWithdrawalPerDay) {
        outside::ProgressHUD::showInfo("每日限提一次");
        if (navigation)
            navigation->popToRootViewController(true);
    } else {
        outside::ProgressHUD::showFailure("未知错误");
    }
}

void VDInputTakeMoneyPswViewController::takeMoneyFailed()
{
    certainButton->setEnabled(true);
    outside::ProgressHUD::showFailure("提现失败");
}

void VDInputTakeMoneyPswViewController::popToForm()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    // This screen is found in the navigation stack and the screen just below it is shown; when it
    // is missing or at the bottom of the stack, nothing is popped.
    auto me = std::find_if(stack.begin(), stack.end(), [this](const auto& screen) { return screen.get() == this; });
    if (me != stack.end() && me != stack.begin())
        navigation->popToViewController((me - 1)->get(), true);
}
