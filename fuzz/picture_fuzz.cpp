// Feeds arbitrary bytes to the picture decoder as the image loader calls it: at the size a view
// draws the picture, within the loader's memory budget, with a stop that never comes. The first
// two bytes choose that size (1 to 1021 pixels a side, in steps of four); the rest is the file.
// Besides not crashing: a decoded picture has exactly the pixels asked for (or the picture's own,
// where fewer) and the size its header declares, and a file whose header cannot be read never
// decodes. A picture that decodes is decoded again for the part that a view of that shape shows of
// it in an aspect fill: it decodes too, to no more pixels, covering that part. The part lies at the
// start, in the middle or at the end of the side the view cuts (chosen by the first byte), so that
// in a camera's turned picture it is not its own mirror image.

#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int width = 1 + data[0] * 4, height = 1 + data[1] * 4;
    const std::span<const uint8_t> bytes(data + 2, size - 2);
    const auto header = ui::Image::readHeader(bytes);
    const auto decoded = ui::Image::decode(bytes, { width, height, [] { return false; }, outside::ImageLoader::pictureBudget });
    check(bool(decoded.image) == (decoded.error == ui::DecodeError::None));
    if (!decoded.image)
        return 0;
    check(header.has_value());
    const auto& image = *decoded.image;
    check(image.size().width == header->width && image.size().height == header->height);
    // The size asked for, or the picture's own where that is smaller (after a camera's turn).
    check(image.pixelWidth() == std::min(width, header->width));
    check(image.pixelHeight() == std::min(height, header->height));
    check(image.rgba().size() == size_t(image.pixelWidth()) * size_t(image.pixelHeight()) * 4);

    const double pictureWidth = header->width, pictureHeight = header->height;
    const double shownWidth = std::min(pictureWidth, pictureHeight * width / height);
    const double shownHeight = std::min(pictureHeight, pictureWidth * height / width);
    const double at = (data[0] % 3) / 2.0;
    const ui::Rect part { (pictureWidth - shownWidth) * at, (pictureHeight - shownHeight) * at, shownWidth, shownHeight };
    const auto inPart = ui::Image::decode(bytes, { width, height, [] { return false; }, outside::ImageLoader::pictureBudget, part });
    check(bool(inPart.image));
    const auto& partial = *inPart.image;
    check(partial.size() == image.size());
    check(partial.pixelWidth() <= image.pixelWidth() && partial.pixelHeight() <= image.pixelHeight());
    check(partial.rgba().size() == size_t(partial.pixelWidth()) * size_t(partial.pixelHeight()) * 4);
    const ui::Rect kept = partial.part();
    const double slack = 1e-6 * std::max(pictureWidth, pictureHeight);
    check(kept.minX() <= part.minX() + slack && kept.minY() <= part.minY() + slack);
    check(kept.maxX() >= part.maxX() - slack && kept.maxY() >= part.maxY() - slack);
    return 0;
}
