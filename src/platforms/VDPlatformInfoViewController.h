#pragma once

#include "common/XXBasicViewController.h"
#include "platforms/VDPlatformModel.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <string>

// One platform: logo, name, description, scope and requirements, and at the bottom a button that
// tells the host's application state and, before an application, opens the application form.
class VDPlatformInfoViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDPlatformInfoViewController"; }

    // Set by the opener before the push.
    std::string platformID;
    std::string state;       // the state the opener's list showed
    std::string perfected;   // handed on to the application form

    void viewDidLoad() override;

    const VDPlatformModel& platformModel() const { return m_platformModel; }
    // Applies to the platform at once; no control sends it (the form has its own).
    void applyPlatformRequest();

private:
    std::shared_ptr<ui::ScrollView> bgScroll;
    VDPlatformModel m_platformModel;
    std::shared_ptr<ui::Button> applyButton;

    void loadPlatformData();
    void platformReplied(const fnd::Value& reply);
    void creatUI();
    void applyButtonClick(ui::Control&);
    void reloadDataButtonClick(ui::Control&);
};
