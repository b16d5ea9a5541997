#pragma once

#include "common/XXBasicViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

class ServerAction;

// Changes the signed-in host's login password, then signs the host out.
class VDChangePswViewController : public XXBasicViewController {
public:
    static constexpr size_t passwordMinLength = 6;
    static constexpr size_t passwordMaxLength = 16;
    // Seconds between the success message and the sign-out.
    static constexpr double signOutDelay = 0.6;

    const char* className() const override { return "VDChangePswViewController"; }

    void viewDidLoad() override;

    // The first check that fails, as the alert's message under "提示", or nothing when the
    // change may go out.
    static std::optional<std::string> checkPasswords(const std::string& oldPassword, const std::string& newPassword,
                                                     const std::string& confirmation);

private:
    std::shared_ptr<ui::TextField> oldPswTF;
    std::shared_ptr<ui::TextField> nePswTF;
    std::shared_ptr<ui::TextField> certainTF;
    std::shared_ptr<ui::Button> certainChangeButton;
    std::shared_ptr<ui::Label> numLabel;
    std::shared_ptr<ui::Label> oldPswLabel;
    std::shared_ptr<ui::Label> nePswLabel;
    std::shared_ptr<ui::Label> certainLabel;
    fnd::NotificationCenter::Token textObserver;

    void createUI();
    void oldPasswordTextFieldTextDidChangeOneCI(const fnd::Notification& note);
    void newPasswordTextFieldTextDidChangeOneCI(const fnd::Notification& note);
    void certainPasswordTextFieldTextDidChangeOneCI(const fnd::Notification& note);
    void certainChangeButtonClick(ui::Control& sender);
    // An accepted change keeps `action` out until the sign-out: nothing is sent in between.
    void changeReplied(const fnd::Value& reply, const std::shared_ptr<ServerAction>& action);
    void changeFailed();
};
