#pragma once

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePicker.h"

#include <functional>
#include <memory>

namespace ui {
class PickedImage;
class ViewController;
}

// The choice of a photo that precedes a photo upload: the sheet "请选择" with the camera
// ("拍照") and the album ("本地相册"), then the picker. The picked picture as taken is handed to
// `onPicked` undecoded (VDPickedPhoto decodes it at the size its upload needs; a camera photo is
// also saved to the album) and the picker goes away.
//
// The application photos' pickers offer no editing: the picture that goes out is the one taken,
// so an edit would be thrown away. The avatar's lets the host crop (allowsEditing).
class VDPhotoChooser : public ui::ActionSheetDelegate,
                       public ui::ImagePickerDelegate,
                       public std::enable_shared_from_this<VDPhotoChooser> {
public:
    std::function<void(std::shared_ptr<const ui::PickedImage>)> onPicked;

    // Shows the sheet over `screen`, which presents the picker. The chooser keeps itself alive
    // while the sheet or its picker is up.
    void show(const std::shared_ptr<ui::ViewController>& screen);
    // The camera choice sets it, the album clears it.
    bool isNeedSave = false;
    // The avatar's choice: the picker lets the host crop, and the cropped picture is handed on.
    bool allowsEditing = false;
    // A camera photo also goes to the album (the application photos); the avatar's does not.
    bool savesCameraPhotos = true;

    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) override;
    void didFinishPickingMedia(ui::ImagePicker& picker, const ui::ImagePickerInfo& info) override;
    void imagePickerDidCancel(ui::ImagePicker& picker) override;

private:
    void present(ui::ImagePickerSourceType source);

    std::weak_ptr<ui::ViewController> m_screen;
    std::shared_ptr<VDPhotoChooser> m_keepAlive;
};
