#pragma once

#include "common/CustomShareView.h"
#include "common/XXBasicViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The application is in: back to the platform lists, or share the news; a successful share opens
// the lucky-draw overlay, whose button opens the draw page.
class VDApplySuccessViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDApplySuccessViewController"; }

    std::string platformName;   // set by the form; goes into the share title

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<CustomShareView>& shareView();
    const std::shared_ptr<ui::View>& drawView();
    bool hasDrawView() const { return m_drawView != nullptr; }
    bool isjoined() const { return m_isjoined; }

    void showDipView();

private:
    bool m_isjoined = false;
    std::shared_ptr<ui::Label> titleLabel1, titleLabel2, messageLabel, infoLabel;
    std::shared_ptr<ui::Button> continueButton, shareButton;
    std::shared_ptr<ui::View> bottomView;
    std::shared_ptr<CustomShareView> m_shareView;
    std::shared_ptr<ui::View> m_drawView;

    void buildFromNib();
    void returnToPlatformLists();
    void continueButtonClick(ui::Control&);
    void doneButtonClick(ui::BarButtonItem&);
    void shareButtonClick(ui::Control&);
    void chooseAShareLogoButtonClick(ui::Control& sender);
    void postShare(int tag);
    void joinButtonClick(ui::Control&);
    void extButtonClick(ui::Control&);
};
