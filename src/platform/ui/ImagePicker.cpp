#include "platform/ui/ImagePicker.h"

#include "platform/ui/Label.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace ui {

namespace {

std::vector<std::weak_ptr<ImagePicker>>& pickers()
{
    static std::vector<std::weak_ptr<ImagePicker>> list;
    return list;
}

}

void ImagePickerDelegate::imagePickerDidCancel(ImagePicker& picker)
{
    picker.dismissViewController(true);
}

ImagePicker::ImagePicker() = default;

bool ImagePicker::isSourceTypeAvailable(ImagePickerSourceType)
{
    return true;
}

std::vector<std::string> ImagePicker::availableMediaTypesForSourceType(ImagePickerSourceType)
{
    return { mediaTypeImage, mediaTypeMovie };
}

void ImagePicker::viewDidLoad()
{
    view()->setBackgroundColor(Color::black());
    auto label = std::make_shared<Label>(Rect(0, 300, view()->bounds().width(), 40));
    label->setText(sourceType == ImagePickerSourceType::Camera ? "相机" : "相册");
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    view()->addSubview(label);
    auto& list = pickers();
    std::erase_if(list, [](auto& w) { return w.expired(); });
    list.push_back(self<ImagePicker>());
}

std::shared_ptr<ImagePicker> ImagePicker::current()
{
    auto& list = pickers();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto picker = it->lock(); picker && picker->presentingViewController())
            return picker;
    return nullptr;
}

bool ImagePicker::pick(const std::string& path)
{
    auto takes = [this](const char* type) { return std::find(mediaTypes.begin(), mediaTypes.end(), type) != mediaTypes.end(); };
    ImagePickerInfo info;
    if (auto image = PickedImage::fromFile(path)) {
        if (!takes(mediaTypeImage))
            return false;
        info.mediaType = mediaTypeImage;
        info.originalImage = image;
        if (allowsEditing)
            info.editedImage = PickedImage::fromFile(path, editedSide());
    } else {
        std::error_code ec;
        if (!takes(mediaTypeMovie) || !std::filesystem::is_regular_file(path, ec))
            return false;
        info.mediaType = mediaTypeMovie;
        info.mediaPath = std::filesystem::absolute(path, ec).string();
        info.mediaURL = "file://" + info.mediaPath;
    }
    auto keep = shared_from_this();
    if (auto d = delegate.lock())
        d->didFinishPickingMedia(*this, info);
    else
        dismissViewController(true);
    return true;
}

int ImagePicker::editedSide()
{
    const auto& screen = Screen::main();
    return static_cast<int>(std::lround(screen.bounds().width() * screen.scale));
}

void ImagePicker::cancel()
{
    auto keep = shared_from_this();
    if (auto d = delegate.lock())
        d->imagePickerDidCancel(*this);
    else
        dismissViewController(true);
}

}
