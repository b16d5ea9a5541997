#include "platforms/VDPickedPhoto.h"

#include "platforms/VDUploadRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/Screen.h"

#include <atomic>
#include <cmath>

namespace {

// Whole pixels covering a size, as the upload's redrawing counts them.
int pixels(double points)
{
    return std::isfinite(points) && points > 0 ? static_cast<int>(std::ceil(points - 1e-6)) : 0;
}

const char* messageFor(ui::DecodeError error)
{
    switch (error) {
    case ui::DecodeError::TooLarge:
    case ui::DecodeError::TooManyScans:
        return VDPickedPhoto::tooLargeMessage;
    default:
        return VDPickedPhoto::unreadableMessage;
    }
}

struct Picks {
    unsigned latest = 0;
    // Raised to stop the decode of the pick before.
    std::shared_ptr<std::atomic<bool>> stop;
};

Picks& picks()
{
    static Picks instance;
    return instance;
}

}

void VDPickedPhoto::decode(const std::shared_ptr<const ui::PickedImage>& picked, ui::Size size,
                           std::weak_ptr<const void> screen, Done done)
{
    auto& state = picks();
    if (state.stop)
        state.stop->store(true);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    state.stop = stop;
    const unsigned pick = ++state.latest;
    auto answer = [pick, screen, done](std::shared_ptr<ui::Image> image, ui::DecodeError error) {
        Result result;
        if (pick == picks().latest && !screen.expired() && error != ui::DecodeError::Stopped) {
            result.outcome = image ? Outcome::Decoded : Outcome::Refused;
            result.image = std::move(image);
            if (!result.image)
                result.message = messageFor(error);
        }
        if (done)
            done(result);
    };
    const int width = pixels(size.width), height = pixels(size.height);
    fnd::Dispatch::globalThenMain(
        [picked, width, height, stop, screen] {
            if (!picked)
                return ui::Image::Decoded { nullptr, ui::DecodeError::NotAnImage };
            return picked->decode(width, height, outside::ImageLoader::pictureBudget,
                                  [stop, screen] { return stop->load() || screen.expired(); });
        },
        [answer](ui::Image::Decoded decoded) { answer(std::move(decoded.image), decoded.error); },
        [answer](std::exception_ptr) { answer(nullptr, ui::DecodeError::Damaged); });
}

ui::Size VDPickedPhoto::uploadPixels(ui::Size picture)
{
    return VDUploadRequest::scaledSize(picture, ui::Screen::main().bounds().size);
}
