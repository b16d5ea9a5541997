#pragma once

#include "platforms/VDApplyInfoFormViewController.h"

#include "platform/ui/Button.h"

#include <memory>
#include <string>

class ServerAction;

// The application to one platform: the host's data and four photos, then "提交申请", which saves
// changed data first and then applies. An accepted application opens the success screen.
class VDSubmitApplyInfoViewController : public VDApplyInfoFormViewController {
public:
    const char* className() const override { return "VDSubmitApplyInfoViewController"; }

    // Set by the detail screen before the push.
    std::string platformID;
    std::string platformName;
    std::string perfected;   // kept; nothing here depends on it

    // The submit rule: enabled, in the accent colour, exactly when a tap would send.
    void setSubmitButtonBackgroundColor();
    const std::shared_ptr<ui::Button>& submitButton() const { return m_submitButton; }

    // What an accepted application changes in the rest of the app, whichever screen made it and
    // whether or not that screen is still there: the personal centre's badge goes up by one and
    // the home lists reload when they show again.
    static void applicationAccepted();

protected:
    void formDidChange() override { setSubmitButtonBackgroundColor(); }
    void fieldEndedEditing() override { setSubmitButtonBackgroundColor(); }
    void photoUploaded() override { setSubmitButtonBackgroundColor(); }
    void lifeRowHandedOut() override { setSubmitButtonBackgroundColor(); }
    double photoSectionFooterHeight() const override { return 90; }
    void addControls() override;
    void attachPhotoScreen(VDApplicationPicViewController& screen) override;

private:
    std::shared_ptr<ui::Button> m_submitButton;

    void submitApplyButtonClick(ui::Control&);
    void saveUserApplyInfoAndApplyPlatForm();
    // Sent as a step of `action` when the save began one, else as an action of its own.
    void applyPlatformRequest(std::shared_ptr<ServerAction> action);
    void applyReplied(const fnd::Value& reply);
    void applyFailed();
};
