#pragma once

#include "common/XXBasicViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

class VDCollectVideoDetailViewController;

// "视频上传": how the upload of an activity video ended. The success form raises the personal
// tab's badge; the failure form's button goes back to the activity and opens its choice of
// camera or album again.
class VDUploadVideoStateViewController : public XXBasicViewController {
public:
    const char* className() const override { return "VDUploadVideoStateViewController"; }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::ImageView> topImageView;
    std::shared_ptr<ui::Button> doneButton;
    std::shared_ptr<ui::Label> messageLabel;
    std::shared_ptr<ui::Label> infoLabel;
    std::shared_ptr<ui::View> bottomView;

    // "1" the server took the video, "0" it did not or the request failed.
    std::string isSuccess;
    // The activity screen that sent the video; a new attempt goes to it and to nothing else.
    std::weak_ptr<VDCollectVideoDetailViewController> activityScreen;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void doneButtonClick(ui::Control& sender);

    // The index of the personal tab, whose badge a success raises.
    static constexpr int personalTabIndex = 3;

private:
    void buildViews();
};
