#pragma once

#include "common/XXBasicViewController.h"
#include "platforms/VDUploadRequest.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

class VDApplyInfoModel;
class VDPhotoChooser;
class VDSubmitApplyInfoViewController;
class VDSubmitInfoViewController;

namespace ui {
class PickedImage;
}

// What the three photo screens share: one uploaded photo of the application data across the
// screen, and "更换", which picks a new photo, uploads it and writes its address into the
// opener's record. The opener is held weakly: once it is gone a late reply is stored nowhere.
class VDApplicationPicViewController : public XXBasicViewController {
public:
    // The opener: the edit screen, or else the application form. Each opener sets its own.
    std::weak_ptr<VDSubmitInfoViewController> applyInfoVC;
    std::weak_ptr<VDSubmitApplyInfoViewController> submitInfoVC;

    // The photo screen for `photo`, without an opener yet.
    static std::shared_ptr<VDApplicationPicViewController> forPhoto(ApplicationPhoto photo);

    void viewDidLoad() override;

    // The record the screen reads and writes: the edit screen's when it opened this screen,
    // else the form's; nullptr when neither is there.
    std::shared_ptr<VDApplyInfoModel> model() const;
    // The photo shown.
    virtual ApplicationPhoto photo() const = 0;

    // The bounds a picture of `picture` size takes on a screen of `screen` size: 10 points
    // narrower than the screen when the picture is relatively wider than the space under the
    // bar, else 74 points lower than the screen. Nothing for a picture without area.
    static std::optional<ui::Size> fitSize(ui::Size picture, ui::Size screen);

    // Whether the last choice also writes the picture to the photo album (the camera's).
    bool isNeedSave() const;

protected:
    std::shared_ptr<ui::ImageView> imageView;

    // "更换": the sheet of camera and album.
    void changeImage();

private:
    std::shared_ptr<VDPhotoChooser> chooser;

    void fit();
    void upload(const std::shared_ptr<const ui::PickedImage>& picked);
};
