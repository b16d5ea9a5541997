/*
 * Implements the shared photo screen. forPhoto picks the concrete screen. viewDidLoad adds "更换",
 * places the image view, loads the stored picture named in the opener's record, and sizes the view
 * through fit and fitSize. "更换" makes one chooser lazily, and its pick goes to upload, which hands
 * the photo to uploadApplicationPhoto and shows the scaled picture on success. Each callback holds
 * the screen weakly and does nothing once it is gone.
 */
#include "platforms/VDApplicationPicViewController.h"

#include "platforms/VDApplicationPhotoUpload.h"
#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDIDCardPicViewController.h"
#include "platforms/VDLifePicViewController.h"
#include "platforms/VDLivePosterPicViewController.h"
#include "platforms/VDPhotoChooser.h"
#include "platforms/VDSubmitApplyInfoViewController.h"
#include "platforms/VDSubmitInfoViewController.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

std::shared_ptr<VDApplicationPicViewController> VDApplicationPicViewController::forPhoto(ApplicationPhoto photo)
{
    // IDCard and LivePoster have their own screens; both life images fall out of the switch to the
    // single life screen, told apart by num.
    switch (photo) {
    case ApplicationPhoto::IDCard:
        return std::make_shared<VDIDCardPicViewController>();
    case ApplicationPhoto::LivePoster:
        return std::make_shared<VDLivePosterPicViewController>();
    case ApplicationPhoto::LifeImage1:
    case ApplicationPhoto::LifeImage2:
        break;
    }
    auto life = std::make_shared<VDLifePicViewController>();
    // Any value other than LifeImage1 gives num 2.
    life->num = photo == ApplicationPhoto::LifeImage1 ? 1 : 2;
    return life;
}

void VDApplicationPicViewController::viewDidLoad()
{
    XXBasicViewController::viewDidLoad();
    // Held weakly so that neither the bar button nor the image loader keeps the screen alive.
    std::weak_ptr<VDApplicationPicViewController> weak = self<VDApplicationPicViewController>();
    auto change = ui::BarButtonItem::withTitle("更换", ui::BarButtonItemStyle::Plain);
    change->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->changeImage();
    });
    setNavRightBar(change);

    const ui::Rect screen = ui::Screen::main().bounds();
    imageView = std::make_shared<ui::ImageView>();
    imageView->setContentMode(ui::ContentMode::ScaleToFill);
    imageView->setAccessibilityIdentifier("imageView");
    // The view is centred 32 points below the screen's centre, e.g. at (160, 316) on a 320×568
    // screen; fit changes only the bounds, so this centre stays.
    imageView->setCenter({ screen.width() / 2, screen.height() / 2 + 32 });
    view()->addSubview(imageView);

    auto record = model();
    // With no opener's record the address is empty.
    const std::string url = record ? record->stringPropertyForKey(VDUploadRequest::replyMemberFor(photo()))->value_or("") : "";
    // The picture is there at once only from the loader's memory; otherwise the view is sized
    // when it arrives.
    outside::ImageLoader::shared().setImage(imageView, url, nullptr,
        [weak](std::shared_ptr<ui::Image> image, const std::string&, bool) {
            auto screen = weak.lock();
            if (screen && image)
                screen->fit();
        });
    // This sizes a picture the loader already had in memory; when there is no image yet, fit
    // returns at once.
    fit();
}

std::shared_ptr<VDApplyInfoModel> VDApplicationPicViewController::model() const
{
    if (auto editor = applyInfoVC.lock())
        return editor->infoModel;
    if (auto form = submitInfoVC.lock())
        return form->infoModel;
    return nullptr;
}

std::optional<ui::Size> VDApplicationPicViewController::fitSize(ui::Size picture, ui::Size screen)
{
    // The negated comparisons also reject a NaN width or height.
    if (!(picture.width > 0) || !(picture.height > 0))
        return std::nullopt;
    const double width = screen.width;
    const double height = screen.height;
    // The space ratio uses height − 64 but the fitted height uses height − 74. On 320×568 the
    // space ratio is 310/504 ≈ 0.615. A 1000×500 picture (ratio 2) gets 310×155. A 300×900 picture
    // (ratio 0.33) gets about 164.7×494.
    if ((width - 10) / (height - 64) < picture.width / picture.height)
        return ui::Size { width - 10, (width - 10) * picture.height / picture.width };
    return ui::Size { picture.width * (height - 74) / picture.height, height - 74 };
}

void VDApplicationPicViewController::fit()
{
    auto image = imageView->image();
    if (!image)
        return;
    const ui::Rect screen = ui::Screen::main().bounds();
    if (auto size = fitSize(image->size(), screen.size))
        imageView->setBounds({ 0, 0, size->width, size->height });
}

bool VDApplicationPicViewController::isNeedSave() const
{
    // False until a chooser exists, which is before the first "更换".
    return chooser && chooser->isNeedSave;
}

void VDApplicationPicViewController::changeImage()
{
    // One chooser per screen is kept for reuse; its callback holds the screen weakly so that the
    // screen, the chooser and the callback form no cycle.
    if (!chooser) {
        chooser = std::make_shared<VDPhotoChooser>();
        std::weak_ptr<VDApplicationPicViewController> weak = self<VDApplicationPicViewController>();
        chooser->onPicked = [weak](std::shared_ptr<const ui::PickedImage> picked) {
            if (auto screen = weak.lock())
                screen->upload(picked);
        };
    }
    chooser->show(self<VDApplicationPicViewController>());
}

void VDApplicationPicViewController::upload(const std::shared_ptr<const ui::PickedImage>& picked)
{
    std::weak_ptr<VDApplicationPicViewController> weak = self<VDApplicationPicViewController>();
    // The screen goes in weakly: while the photo decodes, a closed screen stops the upload, and
    // once sent it is held until the reply.
    uploadApplicationPhoto(photo(), picked, weak, model(),
        [weak](const std::shared_ptr<ui::Image>& scaled, const std::string&) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // The picture that went out shows at once; the centre stays.
            ui::ImageView& view = *screen->imageView;
            // The load started in viewDidLoad is cancelled so that it cannot later replace the
            // picture that just went out.
            outside::ImageLoader::shared().cancel(view);
            view.setImage(scaled);
            screen->fit();
        });
}
