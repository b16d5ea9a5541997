#pragma once

#include "common/XXBasicViewController.h"
#include "wallet/CashPasswordChain.h"
#include "wallet/VDInputPswView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

// The new cash password typed again. When both entries agree, the screens below on the stack
// decide what is sent: the first binding of an Alipay account or a bank card together with the
// identity, or the new password alone.
class ReSetTakeMoneyPswAgainViewController : public XXBasicViewController,
                                             public CashPasswordChain,
                                             public ui::TextFieldDelegate,
                                             public ui::AlertViewDelegate {
public:
    static constexpr int mismatchAlertTag = 11;
    // Seconds between "添加成功" and the user record's update and the way back.
    static constexpr double bindingReturnDelay = 0.6;

    const char* className() const override { return "ReSetTakeMoneyPswAgainViewController"; }

    // The six digits of the first entry.
    std::string passwordStr;

    void viewDidLoad() override;
    void clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

    // What the confirmation sends for a navigation stack, by the class names from the root up.
    enum class Request { AddAliPay, SetPassword, AddBankCard, None };
    static Request requestFor(bool hasAlipay, bool isFoeget, const std::vector<std::string>& stackClasses);

private:
    std::shared_ptr<VDInputPswView> pswView;
    std::shared_ptr<ui::Button> certainButton;

    void certainButtonClick(ui::Control& sender);
    std::string digest() const;
    void requestForSettingTakeMoneyPassword();
    void requstForAddBankCard();
    void addAliPay();
    void settingReplied(const fnd::Value& reply);
    void settingFailed();
    void bankCardReplied(const fnd::Value& reply);
    void aliPayReplied(const fnd::Value& reply);
    // A first binding answered: on success, 0.6 s later, the user record and the way back.
    using ReturnWay = std::function<void(ReSetTakeMoneyPswAgainViewController&, ui::NavigationController&)>;
    void bindingReplied(const fnd::Value& reply, ReturnWay returnWay);
    void bindingFailed();
    // The first binding succeeded: the user now has a withdrawal account under this legal name.
    void recordFirstBinding();
};
