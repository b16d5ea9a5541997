#pragma once

#include "common/XXBasicViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// About the app: icon, version, the user agreement and the copyright notice.
class VDAboutViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDAboutViewController"; }

    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Label> versionLabel;
    std::shared_ptr<ui::Label> label1;
    std::shared_ptr<ui::Label> label2;
    std::shared_ptr<ui::Label> bottomLabel;
    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::Button> agreementButton;
    std::shared_ptr<ui::Button> copyrightButton;

    // The layout file's views and actions.
    void loadFromNib();
    void userAgreementButtonClick(ui::Control&);
    void copyrightButtonClick(ui::Control&);
};
