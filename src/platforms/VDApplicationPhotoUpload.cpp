#include "platforms/VDApplicationPhotoUpload.h"

#include "platforms/VDApplyInfoModel.h"

#include "common/ServerAction.h"

#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"

void uploadApplicationPhoto(ApplicationPhoto photo, const std::shared_ptr<ui::Image>& picked,
                            std::shared_ptr<VDApplyInfoModel> model,
                            std::function<void(const std::shared_ptr<ui::Image>& scaled, const std::string& url)> shown)
{
    auto scaled = VDUploadRequest::uploadImageScaling(picked);
    if (!scaled) {
        outside::ProgressHUD::showFailure("上传失败");
        return;
    }
    auto action = ServerAction::begin();
    if (!action)
        return;
    action->send(
        [photo, scaled](http::Success success, http::Failure failure) {
            VDUploadRequest::uploadApplicationPhoto(photo, *scaled, std::move(success), std::move(failure));
        },
        [photo, scaled, model, shown](const fnd::Value& reply) {
            if (!model || !VDUploadRequest::storePhotoReply(reply, photo, *model)) {
                outside::ProgressHUD::showFailure("上传失败");
                return;
            }
            outside::ProgressHUD::dismiss();
            if (shown)
                shown(scaled, model->stringPropertyForKey(VDUploadRequest::replyMemberFor(photo))->value_or(""));
        },
        [](const http::Error&) { outside::ProgressHUD::showFailure("上传失败"); });
}
