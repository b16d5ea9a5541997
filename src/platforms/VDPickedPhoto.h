#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Image;
class PickedImage;
}

// A photo the host picked, made ready for its upload: decoded on the pool, never on the main
// thread, at no more than the size the upload sends and within one picture's memory budget (the
// image loader's), or refused with a message that says why. The host's latest pick is the one
// that counts: a decode still out when another photo is picked is stopped and its result dropped,
// and so is one whose screen has gone.
class VDPickedPhoto {
public:
    enum class Outcome { Decoded, Refused, Dropped };
    struct Result {
        Outcome outcome = Outcome::Dropped;
        std::shared_ptr<ui::Image> image;
        // What the host reads when the photo is refused.
        std::string message;
    };
    using Done = std::function<void(const Result&)>;

    static constexpr const char* tooLargeMessage = "照片过大，请选择其他照片";
    static constexpr const char* unreadableMessage = "照片无法读取，请选择其他照片";

    // Decodes `picked` at no more than `pixels` (an empty size: the size it comes at), holding
    // `screen` only weakly. `done` runs on a later turn of the main loop whatever happens, so that
    // whoever waits for it (a spinner, an action) can end.
    static void decode(const std::shared_ptr<const ui::PickedImage>& picked, ui::Size pixels,
                       std::weak_ptr<const void> screen, Done done);
    // The size an application photo of `picture` is uploaded at on the main screen.
    static ui::Size uploadPixels(ui::Size picture);
};
