#pragma once

#include "common/TOVCurveProgressView.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The first screen: starts the network monitor, then either goes straight on (tab bar or
// chooser) or, the first time a version runs, shows the three guide pages under the launch
// splash.
class ViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    ~ViewController() override;
    const char* className() const override { return "ViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void creatUI();
    // The splash's tick and skip.
    void timeRun();
    void passButtonClick(ui::Control& sender);
    // Leaves the guide for the tab bar (signed in) or the chooser.
    void enterButtonClick(ui::Control& sender);
    void checkNetWork();

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Pulling the last page more than this far past its end enters the app.
    static constexpr double pullPastEndToEnter = 80;
    // How often the guide was pulled past its end in this process; only the first time enters.
    static int pulledPastEndCount();
    static void resetPulledPastEndCount();

private:
    void buildGuide();

    std::shared_ptr<ui::ScrollView> _scroll;
    std::shared_ptr<ui::PageControl> _page;
    std::shared_ptr<ui::Button> _passButton;
    std::shared_ptr<fnd::Timer> _timer;
    std::shared_ptr<ui::ImageView> _animationImg;
    std::shared_ptr<TOVCurveProgressView> _progressView;
};
