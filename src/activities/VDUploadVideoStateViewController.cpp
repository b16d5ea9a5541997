/*
 * Shows how a video upload ended, success or failure according to isSuccess, and leads back from
 * it. viewDidLoad builds the views from the screen size and styles them. When isSuccess is "0" it
 * then switches the image and text to the failure look; any other value keeps the success look.
 * viewDidAppear raises the personal tab's badge only for "1". doneButtonClick pops the page, and
 * after a failure it first restarts the upload on the activity screen below.
 */
#include "activities/VDUploadVideoStateViewController.h"

#include "activities/VDCollectVideoDetailViewController.h"
#include "common/ColorAddition.h"
#include "common/TabBadge.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

void VDUploadVideoStateViewController::buildViews()
{
    const double width = ui::Screen::main().bounds().width();
    const double height = ui::Screen::main().bounds().height();

    // Centred horizontally: at a width of 375, the 110-point image starts at 132.5.
    topImageView = std::make_shared<ui::ImageView>(ui::Rect((width - 110) / 2, 104, 110, 110));
    topImageView->setAccessibilityIdentifier("topImageView");
    topImageView->setImage(ui::Image::named("showSuccess"));

    titleLabel = std::make_shared<ui::Label>(ui::Rect(20, 234, width - 40, 30));
    titleLabel->setAccessibilityIdentifier("titleLabel");
    titleLabel->setText("上传成功");
    titleLabel->setFont(ui::Font::boldSystem(18));
    titleLabel->setTextAlignment(ui::TextAlignment::Center);

    // The bottom panel fills the screen below 290, and the frames of its subviews are relative to
    // it.
    bottomView = std::make_shared<ui::View>(ui::Rect(0, 290, width, height - 290));
    bottomView->setAccessibilityIdentifier("bottomView");

    messageLabel = std::make_shared<ui::Label>(ui::Rect(20, 20, width - 40, 24));
    messageLabel->setAccessibilityIdentifier("messageLabel");
    messageLabel->setText("感谢你参与本次活动");
    messageLabel->setFont(ui::Font::system(15));
    messageLabel->setTextAlignment(ui::TextAlignment::Center);

    infoLabel = std::make_shared<ui::Label>(ui::Rect(20, 48, width - 40, 40));
    infoLabel->setAccessibilityIdentifier("infoLabel");
    infoLabel->setText("参赛视频可在活动详情的参与人数中查看");
    infoLabel->setFont(ui::Font::system(13));
    infoLabel->setNumberOfLines(2);
    infoLabel->setTextAlignment(ui::TextAlignment::Center);

    doneButton = std::make_shared<ui::Button>(ui::Rect(30, 110, width - 60, 44));
    doneButton->setAccessibilityIdentifier("doneButton");
    doneButton->setTitle("完成");
    doneButton->setTitleColor(ui::Color::white());
    doneButton->addTarget(self<VDUploadVideoStateViewController>(), &VDUploadVideoStateViewController::doneButtonClick,
        ui::ControlEvent::TouchUpInside);

    view()->addSubview(topImageView);
    view()->addSubview(titleLabel);
    view()->addSubview(bottomView);
    bottomView->addSubview(messageLabel);
    bottomView->addSubview(infoLabel);
    bottomView->addSubview(doneButton);
}

void VDUploadVideoStateViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // The views have to exist before the styling below, which dereferences each of them.
    buildViews();

    setTitle("视频上传");
    view()->setBackgroundColor(ui::Color::white());
    titleLabel->setTextColor(colorWithHexString("111111"));
    messageLabel->setTextColor(colorWithHexString("111111"));
    infoLabel->setTextColor(colorWithHexString("999999"));
    bottomView->setBackgroundColor(colorWithHexString("f0f0f0"));
    doneButton->setClipsToBounds(true);
    doneButton->layer()->cornerRadius = 5;
    doneButton->setBackgroundColor(colorWithHexString("f14b83"));
    topImageView->setClipsToBounds(true);
    // Half of the 110-point height, so with clipping the image shows as a circle.
    topImageView->layer()->cornerRadius = topImageView->frame().height() / 2;

    if (isSuccess == "0") {
        topImageView->setImage(ui::Image::named("showFailure"));
        titleLabel->setText("上传失败，请重新上传");
        // Only the title for the normal state is replaced.
        doneButton->setTitle("返回并重新上传", ui::ControlState::Normal);
        // The thanks and the pointer to the entries belong to an entry that went up.
        messageLabel->setHidden(true);
        infoLabel->setHidden(true);
    }
}

void VDUploadVideoStateViewController::viewDidAppear(bool animated)
{
    XXBasicViewController::viewDidAppear(animated);
    // Only an explicit "1" counts. "0" or any other value leaves the badge alone.
    if (isSuccess != "1")
        return;
    auto tabs = tabBarController();
    if (!tabs)
        return;
    const auto& items = tabs->tabBar()->items();
    // When the tab bar has too few items to reach personalTabIndex, nothing changes.
    if (static_cast<int>(items.size()) <= personalTabIndex)
        return;
    auto& item = items[personalTabIndex];
    item->setBadgeValue(TabBadge::raised(item->badgeValue()));
}

void VDUploadVideoStateViewController::doneButtonClick(ui::Control&)
{
    // Holds a strong reference that keeps this controller alive until the method returns, even
    // after popping drops the stack's hold on it.
    auto keep = self<VDUploadVideoStateViewController>();
    if (isSuccess == "0") {
        // Only the activity that sent the video, and only while it is still on the stack right
        // below this page; never whatever screen happens to be there.
        auto screen = activityScreen.lock();
        auto navigation = navigationController();
        if (screen && navigation) {
            const auto& stack = navigation->viewControllers();
            // The activity has to be the entry just below the top. With a stack of home, activity
            // and upload, the size is 3, so index 1 is compared.
            if (stack.size() >= 2 && stack[stack.size() - 2] == screen)
                screen->startActivityButtonClick();
        }
    }
    // The navigation controller is read again rather than reused, and the pop runs after a success
    // and after a failure alike.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
