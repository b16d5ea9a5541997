// The application screens' photos and video: choosing, uploading and showing them. Part of
// VDApplyInfoFormViewController.

#include "platforms/VDApplyInfoFormViewController.h"

#include "app/AppDelegate.h"
#include "common/ExportedVideoFile.h"
#include "common/KelTools.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplicationPhotoUpload.h"
#include "platforms/VDApplicationPicViewController.h"
#include "platforms/VDIDCardDemoViewController.h"
#include "platforms/VDPhotoChooser.h"

#include "platform/foundation/RunLoop.h"
#include "platform/media/AssetExport.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>

// --- photos ---

std::shared_ptr<ui::Button> VDApplyInfoFormViewController::buttonFor(ApplicationPhoto photo)
{
    // LifeImage1 is the cell's second button and LifeImage2 its main uploadButton, matching the
    // identifiers and targets set in creatUI.
    switch (photo) {
    case ApplicationPhoto::IDCard: return IDCell->uploadButton;
    case ApplicationPhoto::LivePoster: return posterCell->uploadButton;
    case ApplicationPhoto::LifeImage1: return uploadLifePicCell->anotherUploadButt();
    case ApplicationPhoto::LifeImage2: return uploadLifePicCell->uploadButton;
    }
    // A value outside the enum gives nullptr.
    return nullptr;
}

void VDApplyInfoFormViewController::photoButtonClick(ApplicationPhoto photo)
{
    fieldEndedEditing();
    view()->endEditing(true);
    // A photo that fails the record's isUploaded test opens the chooser; an uploaded one opens its
    // full screen, where "更换" replaces it.
    if (!VDApplyInfoModel::isUploaded(*infoModel->stringPropertyForKey(VDUploadRequest::replyMemberFor(photo)))) {
        choosePhoto(photo);
        return;
    }
    openPhotoScreen(photo);
}

void VDApplyInfoFormViewController::IDCardImageDemoButtonClick(ui::Control&)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<VDIDCardDemoViewController>(), true);
}

void VDApplyInfoFormViewController::openPhotoScreen(ApplicationPhoto photo)
{
    auto screen = VDApplicationPicViewController::forPhoto(photo);
    // forPhoto gives a screen with no opener, so it is attached before the push and its record is
    // there when it loads.
    attachPhotoScreen(*screen);
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void VDApplyInfoFormViewController::choosePhoto(ApplicationPhoto photo)
{
    // The pick callback reads the photo back from upLoadNum when the pick arrives, instead of
    // capturing it.
    upLoadNum = static_cast<int>(photo);
    auto chooser = std::make_shared<VDPhotoChooser>();
    std::weak_ptr<VDApplyInfoFormViewController> weak = self<VDApplyInfoFormViewController>();
    // A new chooser is made per tap; the weak capture lets the screen go while the sheet is open.
    chooser->onPicked = [weak](std::shared_ptr<const ui::PickedImage> image) {
        if (auto screen = weak.lock())
            screen->uploadPhoto(static_cast<ApplicationPhoto>(screen->upLoadNum), image);
    };
    chooser->show(self<ui::ViewController>());
}

void VDApplyInfoFormViewController::uploadPhoto(ApplicationPhoto photo, const std::shared_ptr<const ui::PickedImage>& image)
{
    // The upload holds the screen once it is sent, until it has answered: the host expects the
    // photo to land.
    std::weak_ptr<VDApplyInfoFormViewController> weak = self<VDApplyInfoFormViewController>();
    // The form's own infoModel receives the new address; on success the matching button shows the
    // picture.
    uploadApplicationPhoto(photo, image, weak, infoModel,
                           [weak, photo](const std::shared_ptr<ui::Image>& scaled, const std::string& url) {
                               auto screen = weak.lock();
                               if (!screen)
                                   return;
                               auto button = screen->buttonFor(photo);
                               // The selected state is what the submit rule counts. The scaled
                               // picture is the selected placeholder while the stored address
                               // loads.
                               button->setSelected(true);
                               outside::ImageLoader::shared().setImage(button, url, ui::ControlState::Selected, scaled);
                               screen->photoUploaded();
                           });
}

// --- the application video ---

namespace {

constexpr int videoSheetTag = 8;

}

void VDApplyInfoFormViewController::uploadVideoButtonClick()
{
    auto sheet = std::make_shared<ui::ActionSheet>("请选择", std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()),
                                                   "取消", "", std::vector<std::string> { "视频录制", "相册视频" });
    // Tag 8 lets the delegate callback tell this sheet apart from others.
    sheet->setTag(videoSheetTag);
    sheet->showInView(*view());
}

void VDApplyInfoFormViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex)
{
    // Index 0 records and index 1 opens the album; any other index does nothing.
    if (sheet.tag() != videoSheetTag || buttonIndex > 1)
        return;
    auto picker = std::make_shared<ui::ImagePicker>();
    picker->mediaTypes = { ui::ImagePicker::mediaTypeMovie };
    if (buttonIndex == 0) {
        picker->sourceType = ui::ImagePickerSourceType::Camera;
        picker->videoQuality = ui::ImagePickerQualityType::TypeIFrame1280x720;
        picker->allowsEditing = true;
        // Camera recordings are capped at videoMaximumDuration and marked for saving; album videos
        // are not saved again.
        picker->videoMaximumDuration = videoMaximumDuration();
        isNeedSave = true;
    } else {
        picker->sourceType = ui::ImagePickerSourceType::PhotoLibrary;
        isNeedSave = false;
    }
    picker->delegate = std::dynamic_pointer_cast<ui::ImagePickerDelegate>(shared_from_this());
    presentViewController(picker, true);
}

void VDApplyInfoFormViewController::didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info)
{
    picker.dismissViewController(true);
    if (info.mediaType != ui::ImagePicker::mediaTypeMovie)
        return;
    // Each picked video is checked against videoLengthLimit; one that is too long shows a notice
    // and goes no further.
    if (KelTools::getVideoTimeWithURL(info.mediaPath) > videoLengthLimit) {
        showAlertViewWithTitle("提示！", "视频长度超出限制，请重新获取其他视频", {}, "知道了", std::nullopt, 0);
        return;
    }
    // The original recording is saved from the picked path, before export.
    if (isNeedSave)
        ui::PhotoAlbum::saveVideo(info.mediaPath);
    converVideoWithSourceUrl(info.mediaPath);
}

// Exports the video as MPEG-4 into the documents folder, where it stays, then uploads it.
void VDApplyInfoFormViewController::converVideoWithSourceUrl(const std::string& path)
{
    std::error_code error;
    // A failure to create the folder lands in `error` and is not checked here; only the export's
    // status is tested.
    std::filesystem::create_directories(ExportedVideoFile::documentsDirectory(), error);
    auto exporter = std::make_shared<media::AssetExport>(path, media::ExportPreset::MediumQuality);
    exporter->outputPath = ExportedVideoFile::uniquePath();
    exporter->optimizeForNetworkUse = true;
    // This HUD stays through export and upload. It is hidden on a failed export, in uploadVideo
    // when offline, and on each reply or error.
    outside::ProgressHUD::showHUDAddedTo(view(), true);
    std::weak_ptr<VDApplyInfoFormViewController> weak = self<VDApplyInfoFormViewController>();
    // The closure owns the exporter so it lives until completion; a screen gone by then leaves the
    // HUD and file as they are.
    exporter->exportAsynchronously([weak, exporter] {
        auto screen = weak.lock();
        if (!screen)
            return;
        // An export that did not complete only hides the HUD, with no message.
        if (exporter->status() != media::ExportStatus::Completed) {
            outside::ProgressHUD::hideHUDForView(*screen->view(), true);
            return;
        }
        // The poster image for the upload is taken from the exported file.
        screen->uploadVideo(exporter->outputPath, KelTools::getImageWithVideoURLString(exporter->outputPath));
    });
}

void VDApplyInfoFormViewController::uploadVideo(const std::string& path, const std::shared_ptr<ui::Image>& image)
{
    // Offline: both the view's HUD and the shared one are cleared before the bottom message.
    if (AppDelegate::isOffline()) {
        outside::ProgressHUD::hideHUDForView(*view(), true);
        outside::ProgressHUD::dismiss();
        KelTools::showMessageInBottom("暂无网络，请检查后重试");
        return;
    }
    // Captured strongly: the screen lives until the upload has answered.
    auto screen = self<VDApplyInfoFormViewController>();
    VDUploadRequest::uploadVideo(
        path, image, std::nullopt,
        [screen](const fnd::Value& reply) {
            outside::ProgressHUD::hideHUDForView(*screen->view(), true);
            // A reply that is not ok shows the failure; videoUploaded runs only on an ok reply.
            if (!ReplyEnvelope::isOk(reply)) {
                outside::ProgressHUD::showFailure("上传失败");
                return;
            }
            outside::ProgressHUD::showSuccess("上传成功");
            screen->videoUploaded();
        },
        [screen](const http::Error&) {
            outside::ProgressHUD::hideHUDForView(*screen->view(), true);
            outside::ProgressHUD::showFailure("上传失败");
        });
}
