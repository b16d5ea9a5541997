#pragma once

#include <cstdint>
#include <vector>

namespace vt {

// A real PNG of `width` × `height` black pixels (one bit each, so a picture of hundreds of
// millions of pixels deflates to some tens of kilobytes): decoded, it asks for gigabytes.
std::vector<uint8_t> pngBomb(int width, int height);
// A small JPEG whose frame header declares `width` × `height`; its scan data is that of an
// 8 × 8 picture.
std::vector<uint8_t> jpegBomb(int width, int height);

}
