/*
 * Confirms the cash password by a second entry and, once it matches the first, sends one of three
 * requests chosen from the navigation stack: an Alipay binding, a bank-card binding with identity,
 * or the password change alone. Every request sends the password as MD5 applied twice. The confirm
 * button is turned off while a request is out; the reply and failure callbacks turn it back on,
 * except after a successful binding. On that path, bindingReturnDelay seconds later, the binding
 * is recorded on the user model and the screen pops back along a route that each binding kind
 * supplies.
 */
#include "wallet/ReSetTakeMoneyPswAgainViewController.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ServerAction.h"
#include "net/MD5.h"
#include "net/ReplyEnvelope.h"
#include "net/RequestLog.h"
#include "wallet/VDTakeMoneyViewController.h"
#include "wallet/WalletRequest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/NavigationController.h"

namespace {

// An empty string when there is no user model or it has no uid; the request is still built, with
// an empty uId.
std::string userUid()
{
    auto user = AppDelegate::shared()->userModel;
    return user && user->uid ? *user->uid : "";
}

}

void ReSetTakeMoneyPswAgainViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    setTitle("确认提现密码");
    auto form = VDInputPswView::addWholePasswordForm(
        *view(), std::static_pointer_cast<ui::TextFieldDelegate>(self<ReSetTakeMoneyPswAgainViewController>()), 180);
    pswView = form.entry;
    certainButton = form.certainButton;
    certainButton->addTarget(self<ReSetTakeMoneyPswAgainViewController>(),
                             &ReSetTakeMoneyPswAgainViewController::certainButtonClick, ui::ControlEvent::TouchUpInside);
}

// The order of checks decides ties. A held Alipay account wins over any stack. Then a settings
// screen at position 1 means SetPassword, and a card list at position 3 means AddBankCard.
// Positions past the end read as "", so with a two-screen stack at(3) never matches and only
// isFoeget remains.
ReSetTakeMoneyPswAgainViewController::Request ReSetTakeMoneyPswAgainViewController::requestFor(
    bool hasAlipay, bool isFoeget, const std::vector<std::string>& stackClasses)
{
    // Positions are counted from the root, so stackClasses[0] is the root screen.
    auto at = [&](size_t position) { return position < stackClasses.size() ? stackClasses[position] : std::string(); };
    if (hasAlipay)
        return Request::AddAliPay;
    if (at(1) == "VDSettingViewController")
        return Request::SetPassword;
    if (at(3) == "VDBankCardsViewController")
        return Request::AddBankCard;
    if (isFoeget)
        return Request::SetPassword;
    return Request::None;
}

void ReSetTakeMoneyPswAgainViewController::certainButtonClick(ui::Control&)
{
    // An incomplete entry only gets an alert; the keyboard is dismissed once all digits are in.
    if (!pswView->isComplete()) {
        showAlertViewWithTitle("提示", "请输入完整的提现密码", {}, "知道了", std::nullopt, 0);
        return;
    }
    view()->endEditing(true);
    // The mismatch alert carries mismatchAlertTag and this controller as delegate, so closing it
    // clears the entry in clickedButtonAtIndex.
    if (pswView->pswTF->text() != passwordStr) {
        showAlertViewWithTitle("提示", "密码不一致,请重试",
                               std::static_pointer_cast<ui::AlertViewDelegate>(self<ReSetTakeMoneyPswAgainViewController>()),
                               "确定", std::nullopt, mismatchAlertTag);
        return;
    }
    // Class names from the root up; with no navigation controller the list stays empty, and only
    // hasAlipay and isFoeget can decide.
    std::vector<std::string> stack;
    if (auto navigation = navigationController())
        for (const auto& screen : navigation->viewControllers())
            stack.push_back(screen->className());
    // has_value() is true even for an empty account string, so any assigned alipayNum leads to the
    // Alipay binding.
    switch (requestFor(alipayNum.has_value(), isFoeget, stack)) {
    case Request::AddAliPay:
        addAliPay();
        break;
    case Request::SetPassword:
        requestForSettingTakeMoneyPassword();
        break;
    case Request::AddBankCard:
        requstForAddBankCard();
        break;
    case Request::None: {
        // Sending nothing without a word would leave the host waiting on a dead button.
        std::string classes;
        // Joins the names with " > ", e.g. {"A","B","C"} becomes "A > B > C".
        for (const auto& name : stack)
            classes += (classes.empty() ? "" : " > ") + name;
        RequestLog::debug("cash password confirmed on an unknown stack: " + classes);
        showAlertViewWithTitle("提示", "无法确定要设置的提现密码用途，请返回后重试", {}, "知道了", std::nullopt, 0);
        break;
    }
    }
}

void ReSetTakeMoneyPswAgainViewController::clickedButtonAtIndex(ui::AlertView& alertView, int)
{
    // Any button of the mismatch alert resets the entry; the other alerts here are shown without a
    // delegate.
    if (alertView.tag() == mismatchAlertTag)
        pswView->setNilStr("0");
}

std::string ReSetTakeMoneyPswAgainViewController::digest() const
{
    // The first entry hashed twice; it equals the second entry here, because the confirm path
    // sends nothing unless they match.
    return MD5(MD5(passwordStr));
}

void ReSetTakeMoneyPswAgainViewController::requestForSettingTakeMoneyPassword()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请稍后再试", {}, "知道了", std::nullopt, 0);
        return;
    }
    // A null action sends nothing, and the button stays enabled because it is only disabled after
    // this check.
    auto action = ServerAction::begin();
    if (!action)
        return;
    // Off until settingReplied or settingFailed, so repeated taps send a single request.
    certainButton->setEnabled(false);
    action->get(accountQuery("bank/modifyCashPwd", { { "uId", userUid() }, { "cashPwd", digest() } }),
                self<ReSetTakeMoneyPswAgainViewController>(), &ReSetTakeMoneyPswAgainViewController::settingReplied,
                &ReSetTakeMoneyPswAgainViewController::settingFailed);
}

void ReSetTakeMoneyPswAgainViewController::settingReplied(const fnd::Value& reply)
{
    // Re-enabled on any answer, accepted or refused.
    certainButton->setEnabled(true);
    if (!ReplyEnvelope::isOk(reply)) {
        outside::ProgressHUD::showFailure("设置失败");
        return;
    }
    outside::ProgressHUD::showSuccess("设置成功");
    auto navigation = navigationController();
    if (!navigation)
        return;
    const auto& stack = navigation->viewControllers();
    std::shared_ptr<ui::ViewController> target;
    // In the forgotten-password flow, the first take-money form found from the root is chosen, or
    // stack[2] when none is found. Otherwise the target is the screen just above the root.
    // Example: a two-screen stack with no take-money form gives no target, and the screen stays.
    if (isFoeget) {
        // Back to the withdrawal form the change began on.
        for (const auto& screen : stack)
            if (!target && std::dynamic_pointer_cast<VDTakeMoneyViewController>(screen))
                target = screen;
        if (!target && stack.size() > 2)
            target = stack[2];
    } else if (stack.size() > 1) {
        target = stack[1];
    }
    if (target)
        navigation->popToViewController(target.get(), true);
}

void ReSetTakeMoneyPswAgainViewController::settingFailed()
{
    certainButton->setEnabled(true);
    outside::ProgressHUD::showFailure("设置失败");
}

void ReSetTakeMoneyPswAgainViewController::requstForAddBankCard()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试", {}, "好的", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin(ServerData::Cards | ServerData::User);
    if (!action)
        return;
    certainButton->setEnabled(false);
    // Every typed value is escaped on its own before the path is signed.
    std::string path = accountQuery("bank/bindBankCard", { { "uId", userUid() },
                                                          { "bankName", bankName.value_or("") },
                                                          { "cardName", userName.value_or("") },
                                                          { "cardNum", cardNum.value_or("") },
                                                          { "IDCardNum", IDCardNum.value_or("") },
                                                          { "getpasswrod", digest() },
                                                          { "trueName", trueName.value_or("") },
                                                          { "openAddress", openAddress.value_or("") } });
    action->get(path, self<ReSetTakeMoneyPswAgainViewController>(), &ReSetTakeMoneyPswAgainViewController::bankCardReplied,
                &ReSetTakeMoneyPswAgainViewController::bindingFailed);
}

void ReSetTakeMoneyPswAgainViewController::addAliPay()
{
    if (AppDelegate::isOffline()) {
        showAlertViewWithTitle("温馨提示！", "暂无可用网络，请检查后重试", {}, "好的", std::nullopt, 0);
        return;
    }
    auto action = ServerAction::begin(ServerData::Alipay | ServerData::User);
    if (!action)
        return;
    certainButton->setEnabled(false);
    std::string path = accountQuery("bank/bindAliPay", { { "uId", userUid() },
                                                        { "alipayName", alipayName.value_or("") },
                                                        { "alipayNum", alipayNum.value_or("") },
                                                        { "IDCardNum", IDCardNum.value_or("") },
                                                        { "getpasswrod", digest() },
                                                        { "trueName", trueName.value_or("") } });
    action->get(path, self<ReSetTakeMoneyPswAgainViewController>(), &ReSetTakeMoneyPswAgainViewController::aliPayReplied,
                &ReSetTakeMoneyPswAgainViewController::bindingFailed);
}

// Copies trueName as held, marks the bank binding with "1", and archives the model; no user model
// means no change.
void ReSetTakeMoneyPswAgainViewController::recordFirstBinding()
{
    auto user = AppDelegate::shared()->userModel;
    if (!user)
        return;
    user->truename = trueName;
    user->bankbind = "1";
    user->archiveToUserDefaults();
}

void ReSetTakeMoneyPswAgainViewController::bankCardReplied(const fnd::Value& reply)
{
    // Pops to the first card list found by class name; without one the screen stays, and the
    // button stays off.
    bindingReplied(reply, [](ReSetTakeMoneyPswAgainViewController&, ui::NavigationController& navigation) {
        // Back to the card list, which reloads its cards.
        for (const auto& screen : navigation.viewControllers()) {
            if (std::string(screen->className()) == "VDBankCardsViewController") {
                navigation.popToViewController(screen.get(), true);
                return;
            }
        }
    });
}

void ReSetTakeMoneyPswAgainViewController::aliPayReplied(const fnd::Value& reply)
{
    // A take-money form at stack[2] gets "支付宝" and the bound account and becomes the target; any
    // other stack returns to the root.
    bindingReplied(reply, [](ReSetTakeMoneyPswAgainViewController& me, ui::NavigationController& navigation) {
        const auto& stack = navigation.viewControllers();
        if (stack.size() > 2) {
            if (auto form = std::dynamic_pointer_cast<VDTakeMoneyViewController>(stack[2])) {
                form->setBankName("支付宝");
                form->setCardNum(me.alipayNum.value_or(""));
                navigation.popToViewController(form.get(), true);
                return;
            }
        }
        navigation.popToRootViewController(true);
    });
}

void ReSetTakeMoneyPswAgainViewController::bindingReplied(const fnd::Value& reply, ReturnWay returnWay)
{
    // A refusal re-enables the button so the user can try again.
    if (!ReplyEnvelope::isOk(reply)) {
        certainButton->setEnabled(true);
        outside::ProgressHUD::showFailure("绑定失败");
        return;
    }
    // Bound: "完成" stays off until the way back, so a second tap can not bind the account again.
    outside::ProgressHUD::showSuccess("添加成功");
    // The record changes even when the host has left meanwhile; the way back then does nothing.
    auto me = self<ReSetTakeMoneyPswAgainViewController>();
    // The closure holds a strong pointer, so the controller lives until it runs. The record is
    // written before the way back is taken.
    fnd::RunLoop::main().after(bindingReturnDelay, [me, returnWay] {
        me->recordFirstBinding();
        if (auto navigation = me->navigationController())
            returnWay(*me, *navigation);
    });
}

// Transport failure: the button comes back on and nothing is recorded.
void ReSetTakeMoneyPswAgainViewController::bindingFailed()
{
    certainButton->setEnabled(true);
    outside::ProgressHUD::showFailure("绑定失败");
}
