#pragma once

#include "platform/ui/PickedImage.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ImagePicker;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
enum class ImagePickerQualityType { High, Medium, Low, Type640x480, TypeIFrame1280x720, TypeIFrame960x540 };

// What a finished pick hands over.
struct ImagePickerInfo {
    std::string mediaType;                    // ImagePicker::mediaTypeImage or ::mediaTypeMovie
    std::shared_ptr<PickedImage> originalImage;   // photos, as taken
    std::shared_ptr<PickedImage> editedImage;     // photos, when editing is allowed
    std::string mediaURL;                     // movies: "file://" and the absolute path
    std::string mediaPath;                    // movies: the absolute path
};

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void didFinishPickingMedia(ImagePicker&, const ImagePickerInfo&) { }
    // The default, as on the phone, dismisses the picker.
    virtual void imagePickerDidCancel(ImagePicker& picker);
};

// The camera or the photo album, presented as a screen. There is no camera or album here: the
// test driver (or the runner) picks a file for the user with pick(), or cancels.
class ImagePicker : public ViewController {
public:
    static constexpr const char* mediaTypeImage = "public.image";
    static constexpr const char* mediaTypeMovie = "public.movie";

    ImagePicker();
    const char* className() const override { return "ImagePicker"; }

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    std::vector<std::string> mediaTypes { mediaTypeImage };
    bool allowsEditing = false;
    double videoMaximumDuration = 600;
    ImagePickerQualityType videoQuality = ImagePickerQualityType::Medium;
    std::weak_ptr<ImagePickerDelegate> delegate;

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);

    // The user picks the file at `path`: a PNG or JPEG picture, or any other file taken as a
    // movie. False (and nothing happens) when the picker does not take that kind of media or the
    // file cannot be read. A picture is handed over undecoded; with editing allowed, the edit
    // comes at most as large as the square the host crops on screen, the screen's width in its
    // pixels a side, as a phone's editing picker gives it.
    bool pick(const std::string& path);
    // The side of that square.
    static int editedSide();
    // The user cancels.
    void cancel();

    // The picker on screen now (the newest presented one still showing), for the driver.
    static std::shared_ptr<ImagePicker> current();

    void viewDidLoad() override;
};

}
