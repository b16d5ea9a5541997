// Feeds arbitrary bytes to the picture decoder as the image loader calls it: at the size a view
// draws the picture, within the loader's memory budget, with a stop that never comes. The first
// two bytes choose that size (1 to 1021 pixels a side, in steps of four); the rest is the file.
// Besides not crashing: a decoded picture has exactly the pixels asked for (or the picture's own,
// where fewer) and the size its header declares, and a file whose header cannot be read never
// decodes.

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
    return 0;
}
