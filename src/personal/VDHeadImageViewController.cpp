/*
 * Shows the user's avatar large and lets the user replace it. viewDidLoad adds the right bar
 * button and the image view, then loads the stored headpic through the shared image loader. show
 * sizes and centres the view from the picture that arrives. Tapping the button goes through
 * VDProfileRequests::chooseHeadImage to picked, which opens a ServerAction on user data and covers
 * the window with a loading HUD. It then prepares the photo with VDPickedPhoto and uploads its
 * PNG, and shows the new picture only when the upload reports Saved.
 */
#include "personal/VDHeadImageViewController.h"

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ServerAction.h"
#include "personal/VDProfileRequests.h"
#include "platforms/VDPickedPhoto.h"

#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/Screen.h"

void VDHeadImageViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    auto change = ui::BarButtonItem::withTitle("更换", ui::BarButtonItemStyle::Plain);
    // Every callback holds only a weak reference, so a reply for a screen that has since closed is
    // skipped.
    std::weak_ptr<VDHeadImageViewController> weak = self<VDHeadImageViewController>();
    change->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->chageHeadImageButtonClick();
    });
    setNavRightBar(change);

    imageView = std::make_shared<ui::ImageView>();
    imageView->setAccessibilityIdentifier("imageView");
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    view()->addSubview(imageView);
    // When there is no user model, or it has no headpic, the loader is given an empty address.
    auto user = AppDelegate::shared()->userModel;
    // The picture is laid out when it arrives: its size is known only then.
    outside::ImageLoader::shared().setImage(imageView, user ? user->headpic.value_or("") : "", nullptr,
        [weak](std::shared_ptr<ui::Image> image, const std::string&, bool) {
            if (auto screen = weak.lock(); screen && image)
                screen->show(image);
        });
}

ui::Rect VDHeadImageViewController::boundsForImage(const ui::Image* image, double screenWidth)
{
    // Example: on a 375-wide screen a 400 by 300 picture gets width 365 and height 365 * 300 / 400
    // = 273.75.
    const double width = screenWidth - 10;
    // A null image takes the same path as a picture with no width.
    if (!image || image->size().width <= 0)
        return { 0, 0, width, 0 };
    return { 0, 0, width, width * image->size().height / image->size().width };
}

void VDHeadImageViewController::show(const std::shared_ptr<ui::Image>& image)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    imageView->setImage(image);
    imageView->setBounds(boundsForImage(image.get(), screen.width()));
    // The bounds and the centre are set separately, so the view keeps the computed size and sits
    // in the middle of the screen whatever its position was before.
    imageView->setCenter({ screen.width() / 2, screen.height() / 2 });
}

void VDHeadImageViewController::chageHeadImageButtonClick()
{
    VDProfileRequests::chooseHeadImage(self<VDHeadImageViewController>(), &VDHeadImageViewController::picked);
}

void VDHeadImageViewController::picked(const std::shared_ptr<const ui::PickedImage>& picked)
{
    auto action = ServerAction::begin(ServerData::User);
    // If no action could be begun, the pick is dropped with no HUD and no upload.
    if (!action)
        return;
    // The window stays covered from the pick, while the photo is made ready, until the reply.
    auto finished = action->hold();
    outside::ProgressHUD::showLoading("上传中...");
    std::weak_ptr<VDHeadImageViewController> weak = self<VDHeadImageViewController>();
    VDPickedPhoto::prepare(picked, {}, weak, [weak, action, finished](const VDPickedPhoto::Result& prepared) {
        if (prepared.outcome != VDPickedPhoto::Outcome::Ready) {
            outside::ProgressHUD::dismiss();
            // Only a refusal carries a message to show. Other outcomes that are not Ready just
            // remove the HUD.
            if (prepared.outcome == VDPickedPhoto::Outcome::Refused)
                outside::ProgressHUD::showFailure(prepared.message);
            finished();
            return;
        }
        auto image = prepared.image;
        VDProfileRequests::uploadHeadImage(prepared.png, action, [weak, image, finished](VDProfileRequests::Result result) {
            // The hold ends before the result is read, so a superseded reply releases it too.
            finished();
            // A picture picked after this one is still on its way: its reply decides.
            if (result == VDProfileRequests::Result::Superseded)
                return;
            outside::ProgressHUD::dismiss();
            if (result != VDProfileRequests::Result::Saved) {
                outside::ProgressHUD::showFailure("上传失败");
                return;
            }
            if (auto screen = weak.lock())
                screen->show(image);
        });
    });
}
