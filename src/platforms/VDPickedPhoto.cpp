#include "platforms/VDPickedPhoto.h"

#include "common/KelTools.h"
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
    // Raised to stop the work of the pick before.
    std::shared_ptr<std::atomic<bool>> stop;
};

Picks& picks()
{
    static Picks instance;
    return instance;
}

struct Prepared {
    std::shared_ptr<ui::Image> image;
    std::shared_ptr<const std::vector<uint8_t>> png;
    ui::DecodeError error = ui::DecodeError::None;
};

bool isOpaque(const ui::Image& image)
{
    const auto& rgba = image.rgba();
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255)
            return false;
    return true;
}

// The pool's part: decode, bring to `size` (scaled once, only when the decode could not give it),
// encode. Blocking.
Prepared prepareOnThisThread(const ui::PickedImage& picked, ui::Size size, const std::function<bool()>& stopped)
{
    const int width = pixels(size.width), height = pixels(size.height);
    auto decoded = picked.decode(width, height, outside::ImageLoader::pictureBudget, stopped);
    if (!decoded.image)
        return { nullptr, nullptr, decoded.error };
    std::shared_ptr<ui::Image> image = std::move(decoded.image);
    const bool atSize = width <= 0 || height <= 0 || (image->pixelWidth() == width && image->pixelHeight() == height);
    if (!atSize || (width > 0 && !isOpaque(*image))) {
        // Smaller than the upload's size, it is enlarged as the upload's scaling draws it; with
        // see-through parts, it is drawn at its size all the same, as the upload has always sent
        // such a picture (its half-covered pixels rounded as drawing rounds them).
        image = KelTools::imageWithImageSimple(image, size);
    } else if (image->size().width != image->pixelWidth() || image->size().height != image->pixelHeight()) {
        // Decoded at the upload's size already: the picture that goes up is these pixels, one
        // point each.
        image = ui::Image::fromRGBA(image->pixelWidth(), image->pixelHeight(), image->rgba());
    }
    if (!image)
        return { nullptr, nullptr, ui::DecodeError::TooLarge };
    if (stopped())
        return { nullptr, nullptr, ui::DecodeError::Stopped };
    auto png = std::make_shared<const std::vector<uint8_t>>(image->pngData());
    if (png->empty())
        return { nullptr, nullptr, ui::DecodeError::Damaged };
    return { std::move(image), std::move(png), ui::DecodeError::None };
}

}

void VDPickedPhoto::prepare(const std::shared_ptr<const ui::PickedImage>& picked, ui::Size size,
                            std::weak_ptr<const void> screen, Done done)
{
    auto& state = picks();
    if (state.stop)
        state.stop->store(true);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    state.stop = stop;
    const unsigned pick = ++state.latest;
    auto answer = [pick, screen, done](Prepared prepared) {
        Result result;
        if (pick == picks().latest && !screen.expired() && prepared.error != ui::DecodeError::Stopped) {
            result.outcome = prepared.image ? Outcome::Ready : Outcome::Refused;
            result.image = std::move(prepared.image);
            result.png = std::move(prepared.png);
            if (!result.image)
                result.message = messageFor(prepared.error);
        }
        if (done)
            done(result);
    };
    fnd::Dispatch::globalThenMain(
        [picked, size, stop, screen] {
            if (!picked)
                return Prepared { nullptr, nullptr, ui::DecodeError::NotAnImage };
            return prepareOnThisThread(*picked, size, [stop, screen] { return stop->load() || screen.expired(); });
        },
        [answer](Prepared prepared) { answer(std::move(prepared)); },
        [answer](std::exception_ptr) { answer({ nullptr, nullptr, ui::DecodeError::Damaged }); });
}

ui::Size VDPickedPhoto::uploadPixels(ui::Size picture)
{
    return VDUploadRequest::scaledSize(picture, ui::Screen::main().bounds().size);
}
