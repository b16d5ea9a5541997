#pragma once

#include "account/VDVerifyCodeCountdown.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// Registration with a phone number, an SMS code and a password; signs the new host in and
// opens the first-profile screen.
class VDRegisterViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDRegisterViewController"; }

    void viewDidLoad() override;

    // What a tap on the register button does with these texts: an alert, nothing, or on.
    struct Check {
        enum class Outcome { Send, Alert, Nothing } outcome = Outcome::Nothing;
        std::string message;   // the alert's, under the title "提示！"
    };
    static Check checkRegistration(const std::string& phone, const std::optional<std::string>& pastPhone,
                                   const std::string& code, const std::string& password);

    const std::shared_ptr<VDVerifyCodeCountdown>& countdown() const { return m_countdown; }

private:
    std::shared_ptr<ui::TextField> phoneTF;
    std::shared_ptr<ui::TextField> codeTF;
    std::shared_ptr<ui::Button> getCodeButton;
    std::shared_ptr<ui::TextField> passwordTF;
    std::shared_ptr<ui::Button> registerAndLoginBtn;
    std::shared_ptr<ui::Button> agreementButton;
    // The countdown, the number that got the code and the seconds left.
    std::shared_ptr<VDVerifyCodeCountdown> m_countdown;
    fnd::NotificationCenter::Token textObserver;

    void createUI();
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    void setRegisterAndLoginButtonState();
    void getCodeButtonClick(ui::Control& sender);
    void registerAndLoginButtonClick(ui::Control& sender);
    void registerReplied(const fnd::Value& reply);
    void registerFailed();
    void agreementButtonClick(ui::Control& sender);
};
