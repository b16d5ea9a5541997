#pragma once

#include "platforms/VDApplyInfoFormViewController.h"

#include "platform/ui/Button.h"

#include <memory>
#include <string>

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
    void applyPlatformRequest();
    void applyReplied(const fnd::Value& reply);
    void raisePersonalCentreBadge();
};
