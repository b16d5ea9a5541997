#pragma once

#include "common/VDNoNetworkView.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The base of the app's screens: grey background, the bar's look, the back item, the alert
// helper, the keyboard put away, and the no-network view taken away once the network is back.
class XXBasicViewController : public ui::ViewController {
public:
    const char* className() const override { return "XXBasicViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void touchesBegan(const std::vector<ui::Touch>& touches) override;

    // Follows the network like the first screen does, and says so when it is gone.
    void checkNetWork();

    void setNavTitle(const std::string& title, const ui::TextAttributes& attributes);
    // nullptr drops the left item.
    void setNavLeftBar(std::shared_ptr<ui::BarButtonItem> item);
    void setNavRightBar(std::shared_ptr<ui::BarButtonItem> item);
    void setNavBarTinkColor(const ui::Color& color);
    virtual void backButtonClick();

    // An alert with a cancel button, the other button only when given, and the tag set; the
    // delegate tells the alerts apart by the tag.
    std::shared_ptr<ui::AlertView> showAlertViewWithTitle(const std::string& title, const std::string& message,
                                                          std::weak_ptr<ui::AlertViewDelegate> delegate,
                                                          const std::string& cancel,
                                                          const std::optional<std::string>& other, int tag);

protected:
    // Puts the shared no-network view on this screen with `reload` as the only action of its
    // reload button.
    template<class Screen>
    void showNoNetworkView(void (Screen::*reload)(ui::Control&))
    {
        auto noNetwork = VDNoNetworkView::shareNoNetWorkView();
        noNetwork->reloadButton->removeAllTargets();
        noNetwork->reloadButton->addTarget(self<Screen>(), reload, ui::ControlEvent::TouchUpInside);
        view()->addSubview(noNetwork);
    }

    // The plain alert: the message under the title, and "知道了" to close it.
    void showAlert(const std::string& title, const std::string& message);
};
