#include "platforms/VDApplicationPhotoUpload.h"

#include "platforms/VDApplyInfoModel.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

void uploadApplicationPhoto(ApplicationPhoto photo, const std::shared_ptr<ui::Image>& picked,
                            const std::shared_ptr<ui::View>& spinnerView, std::shared_ptr<VDApplyInfoModel> model,
                            std::function<void(const std::shared_ptr<ui::Image>& scaled, const std::string& url)> shown)
{
    outside::ProgressHUD::showHUDAddedTo(spinnerView, true);
    auto scaled = VDUploadRequest::uploadImageScaling(picked);
    if (!scaled) {
        outside::ProgressHUD::hideHUDForView(*spinnerView, true);
        outside::ProgressHUD::showFailure("上传失败");
        return;
    }
    VDUploadRequest::uploadApplicationPhoto(
        photo, *scaled,
        [photo, scaled, spinnerView, model, shown](const fnd::Value& reply) {
            outside::ProgressHUD::hideHUDForView(*spinnerView, true);
            if (!model || !VDUploadRequest::storePhotoReply(reply, photo, *model)) {
                outside::ProgressHUD::showFailure("上传失败");
                return;
            }
            outside::ProgressHUD::dismiss();
            if (shown)
                shown(scaled, model->stringPropertyForKey(VDUploadRequest::replyMemberFor(photo))->value_or(""));
        },
        [spinnerView](const http::Error&) {
            outside::ProgressHUD::hideHUDForView(*spinnerView, true);
            outside::ProgressHUD::showFailure("上传失败");
        });
}
