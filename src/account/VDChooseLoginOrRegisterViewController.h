#pragma once

#include "common/TOVCurveProgressView.h"
#include "common/XXBasicViewController.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

// The entry screen while nobody is signed in: login or registration.
class VDChooseLoginOrRegisterViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDChooseLoginOrRegisterViewController"; }

    // "1" when the first screen made this chooser at start-up: it then shows the launch splash.
    std::optional<std::string> isLaunch;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loginButtonClick(ui::Control& sender);
    void registerButtonClick(ui::Control& sender);
    // The launch splash's tick and skip.
    void timeRun();
    void passButtonClick(ui::Control& sender);

private:
    std::shared_ptr<ui::ImageView> bgImageView;
    // The launch splash, while it shows.
    std::shared_ptr<ui::Button> passButton;
    std::shared_ptr<fnd::Timer> timer1;
    std::shared_ptr<ui::ImageView> animationImg;
    std::shared_ptr<TOVCurveProgressView> progressView;
};
