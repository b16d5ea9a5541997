#pragma once

#include "account/VDVerifyCodeCountdown.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// A new login password with an SMS code; the number goes back to the login screen.
class ForgetPswViewController : public XXBasicViewController {
public:
    // The operator's customer-service line.
    static constexpr const char* customerServicePhone = "4008201314";

    const char* className() const override { return "ForgetPswViewController"; }

    void viewDidLoad() override;

    const std::shared_ptr<VDVerifyCodeCountdown>& countdown() const { return m_countdown; }

private:
    std::shared_ptr<ui::TextField> phoneTF;
    std::shared_ptr<ui::TextField> codeTF;
    std::shared_ptr<ui::Button> getCodeButton;
    std::shared_ptr<ui::TextField> passwordTF;
    std::shared_ptr<ui::Button> resetPswnBtn;
    std::shared_ptr<ui::Button> callBtn;
    // The countdown, the number that got the code and the seconds left.
    std::shared_ptr<VDVerifyCodeCountdown> m_countdown;
    fnd::NotificationCenter::Token textObserver;

    void createUI();
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    void setResetButtonState();
    void getCodeButtonClick(ui::Control& sender);
    void resetPasswordButtonClick(ui::Control& sender);
    void resetReplied(const fnd::Value& reply);
    void resetFailed();
    void callCustomerServiceButtonClick(ui::Control& sender);
};
