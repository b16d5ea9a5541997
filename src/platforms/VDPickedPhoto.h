#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
class PickedImage;
}

// A photo the host picked, made ready for its upload on the pool, never on the main thread:
// decoded at no more than the size the upload sends and within one picture's memory budget (the
// image loader's), brought to exactly that size when the decode could not give it (a photo
// smaller than that is enlarged), and encoded as the PNG data that goes up; or refused with a
// message that says why. The main thread only sends the data and shows the picture. The host's
// latest pick is the one that counts: work still out when another photo is picked is stopped and
// its result dropped, and so is work whose screen has gone.
class VDPickedPhoto {
public:
    enum class Outcome { Ready, Refused, Dropped };
    struct Result {
        Outcome outcome = Outcome::Dropped;
        // The picture as it goes up: one point a pixel.
        std::shared_ptr<ui::Image> image;
        // Its PNG data, the file part of the upload.
        std::shared_ptr<const std::vector<uint8_t>> png;
        // What the host reads when the photo is refused.
        std::string message;
    };
    using Done = std::function<void(const Result&)>;

    static constexpr const char* tooLargeMessage = "照片过大，请选择其他照片";
    static constexpr const char* unreadableMessage = "照片无法读取，请选择其他照片";

    // Prepares `picked` to go up at `size` (points of the picture sent, whole pixels covering
    // them; an empty size: the size it comes at, never scaled), holding `screen` only weakly.
    // `done` runs on a later turn of the main loop whatever happens, so that whoever waits for it
    // (a spinner, an action) can end.
    static void prepare(const std::shared_ptr<const ui::PickedImage>& picked, ui::Size size,
                        std::weak_ptr<const void> screen, Done done);
    // The size an application photo of `picture` is uploaded at on the main screen.
    static ui::Size uploadPixels(ui::Size picture);
};
