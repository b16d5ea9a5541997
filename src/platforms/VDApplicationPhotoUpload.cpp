/*
 * Runs one application-photo upload as a server action. It claims the action and holds its cover
 * while VDPickedPhoto prepares the picture at its upload size. It then sends the PNG, stores the
 * reply in the model and hands the scaled picture and stored address to `shown`. The hold,
 * `decoded`, is released on every path out of the prepare callback: after send has been called, or
 * when nothing goes out.
 */
#include "platforms/VDApplicationPhotoUpload.h"

#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDPickedPhoto.h"

#include "common/ServerAction.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/PickedImage.h"

void uploadApplicationPhoto(ApplicationPhoto photo, const std::shared_ptr<const ui::PickedImage>& picked,
                            std::weak_ptr<const void> screen, std::shared_ptr<VDApplyInfoModel> model,
                            std::function<void(const std::shared_ptr<ui::Image>& scaled, const std::string& url)> shown)
{
    auto action = ServerAction::begin();
    // Without an action, nothing is prepared or sent.
    if (!action)
        return;
    // The window stays covered while the photo is made ready, as while it goes up.
    auto decoded = action->hold();
    // With no picked image the size stays empty, and the outcome of prepare decides what happens.
    const ui::Size size = picked ? VDPickedPhoto::uploadPixels(picked->size()) : ui::Size {};
    VDPickedPhoto::prepare(picked, size, screen, [photo, action, decoded, screen, model, shown](const VDPickedPhoto::Result& result) {
        auto sender = screen.lock();
        // An outcome other than Ready, or a screen that went away during preparation, ends here;
        // only a Refused outcome shows its message.
        if (result.outcome != VDPickedPhoto::Outcome::Ready || !sender) {
            if (result.outcome == VDPickedPhoto::Outcome::Refused)
                outside::ProgressHUD::showFailure(result.message);
            decoded();
            return;
        }
        auto scaled = result.image;
        auto png = result.png;
        // From here the sending screen is held until the reply has been handled.
        action->send(
            [photo, png](http::Success success, http::Failure failure) {
                VDUploadRequest::uploadApplicationPhoto(photo, *png, std::move(success), std::move(failure));
            },
            [photo, scaled, sender, model, shown](const fnd::Value& reply) {
                // With no model, or a reply that storePhotoReply rejects, the failure text shows
                // and `shown` is not called.
                if (!model || !VDUploadRequest::storePhotoReply(reply, photo, *model)) {
                    outside::ProgressHUD::showFailure("上传失败");
                    return;
                }
                outside::ProgressHUD::dismiss();
                if (shown)
                    shown(scaled, model->stringPropertyForKey(VDUploadRequest::replyMemberFor(photo))->value_or(""));
            },
            [sender](const http::Error&) { outside::ProgressHUD::showFailure("上传失败"); });
        // Released only after send has been called, so the hold spans the hand-over from preparing
        // to uploading.
        decoded();
    });
}
