#pragma once

#include "platform/ui/RowScaler.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ui {

// The turn of a JPEG from a camera (Exif orientation, 1 to 8). Cameras store pictures as the
// sensor saw them and mark how to turn them; the phone shows them turned, and so do we.
class ExifOrientation {
public:
    // The orientation a JPEG is marked with, 1 when it has none.
    static int of(std::span<const uint8_t> bytes);
    // The pixels turned as `orientation` says; `width` and `height` become the turned picture's.
    static std::vector<uint8_t> turn(const std::vector<uint8_t>& rgba, int& width, int& height, int orientation);
    // `window` of a picture as shown, in the `width` × `height` pixels of the picture as stored,
    // before `orientation` turns it.
    static RowScaler::Window storedWindow(const RowScaler::Window& window, int width, int height, int orientation);
};

}
