/*
 * Drives the photo choice as a chain of callbacks. `show` puts up the sheet. The sheet's answer
 * presents the camera or the album picker from the saved screen. The picker's finish or cancel
 * hands the picture on and dismisses the picker. The sheet and the picker hold the chooser only
 * weakly, so from `show` until the chain ends the chooser holds a strong reference to itself in
 * `m_keepAlive`.
 */
#include "platforms/VDPhotoChooser.h"

#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

void VDPhotoChooser::show(const std::shared_ptr<ui::ViewController>& screen)
{
    m_screen = screen;
    m_keepAlive = shared_from_this();
    auto sheet = std::make_shared<ui::ActionSheet>("请选择", weak_from_this(), "取消", "",
                                                   std::vector<std::string> { "拍照", "本地相册" });
    sheet->showInView(*screen->view());
}

void VDPhotoChooser::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex)
{
    if (buttonIndex == 0) {
        isNeedSave = true;
        present(ui::ImagePickerSourceType::Camera);
    } else if (buttonIndex == 1) {
        isNeedSave = false;
        present(ui::ImagePickerSourceType::PhotoLibrary);
    } else {
        // Any other index, such as the cancel button, ends the chain here by dropping the
        // self-reference.
        m_keepAlive.reset();
    }
}

void VDPhotoChooser::present(ui::ImagePickerSourceType source)
{
    auto screen = m_screen.lock();
    // If the screen has gone, nothing can present the picker, so the chain ends here.
    if (!screen) {
        m_keepAlive.reset();
        return;
    }
    auto picker = std::make_shared<ui::ImagePicker>();
    picker->sourceType = source;
    picker->allowsEditing = allowsEditing;
    picker->mediaTypes = { ui::ImagePicker::mediaTypeImage };
    picker->delegate = weak_from_this();
    screen->presentViewController(picker, true);
}

void VDPhotoChooser::didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info)
{
    // A local strong reference is taken before `m_keepAlive` is reset, because that reset may drop
    // the last owner while the rest of the method still runs.
    auto keep = shared_from_this();
    m_keepAlive.reset();
    auto picture = allowsEditing && info.editedImage ? info.editedImage : info.originalImage;
    if (info.mediaType == ui::ImagePicker::mediaTypeImage && picture) {
        if (isNeedSave && savesCameraPhotos)
            ui::PhotoAlbum::saveImage(info.originalImage);
        if (onPicked)
            onPicked(picture);
    }
    picker.dismissViewController(true);
}

void VDPhotoChooser::imagePickerDidCancel(ui::ImagePicker& picker)
{
    auto keep = shared_from_this();
    m_keepAlive.reset();
    picker.dismissViewController(true);
}
