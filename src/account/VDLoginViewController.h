#pragma once

#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

// Phone-and-password login. On success the user is stored and the tab bar becomes the root.
class VDLoginViewController : public XXBasicViewController {
public:
    static constexpr size_t phoneLength = 11;
    static constexpr size_t passwordMinLength = 6;
    static constexpr size_t passwordMaxLength = 16;

    const char* className() const override { return "VDLoginViewController"; }

    // A number to put into the phone field the next time the screen appears (the reset screen
    // hands it back); shown once.
    std::string phone;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // What a tap on the login button does with these texts: send, show an alert, or nothing.
    struct Check {
        enum class Outcome { Send, Alert, Nothing } outcome = Outcome::Nothing;
        std::string title;
        std::string message;
    };
    static Check checkLogin(const std::string& phone, const std::string& password);

private:
    std::shared_ptr<ui::Button> loginButton;
    std::shared_ptr<ui::TextField> phoneNumTF;
    std::shared_ptr<ui::TextField> passwordTF;
    std::shared_ptr<ui::Button> forgetPswButton;
    std::shared_ptr<ui::Label> noAccountLabel;
    std::shared_ptr<ui::Button> quicklyRegisterButton;
    // The text-change notices of both fields; removed with the screen.
    fnd::NotificationCenter::Token textObserver;

    void createUI();
    void textFieldTextDidChangeOneCI(const fnd::Notification& note);
    void loginButtonClick(ui::Control& sender);
    void forgetPasswordButtonClick(ui::Control& sender);
    void registerButtonClick(ui::Control& sender);
    void loginReplied(const fnd::Value& reply);
    void loginFailed();
};
