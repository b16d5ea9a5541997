#pragma once

#include "common/XXBasicViewController.h"
#include "wallet/VDInputPswView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// The cash password of one withdrawal; "完成" sends the withdrawal.
class VDInputTakeMoneyPswViewController : public XXBasicViewController, public ui::TextFieldDelegate {
public:
    const char* className() const override { return "VDInputTakeMoneyPswViewController"; }

    // The destination's id ("0" for Alipay) and the amount text, from the form.
    std::string cardId;
    std::string moeny;

    void viewDidLoad() override;

private:
    std::shared_ptr<VDInputPswView> pswView;
    std::shared_ptr<ui::Button> certainButton;

    void certainButtonClick(ui::Control& sender);
    void forgetPasswordButtonClick(ui::Control& sender);
    void takeMoneyRequest();
    void takeMoneyReplied(const fnd::Value& reply);
    void takeMoneyFailed();
    // Back to the form below this screen, when the host is still here.
    void popToForm();
};
