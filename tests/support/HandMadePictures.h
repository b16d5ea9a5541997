#pragma once

#include <cstdint>
#include <vector>

namespace vt {

// Pictures written byte by byte, so that a few hundred kilobytes can declare what a decoder
// would hold whole: thousands of pixels a side, and as many scans as asked.

// A valid progressive JPEG of `components` components (1 grey, 3 colour, 4 CMYK), each sampled
// at full size and flat: one scan of every DC coefficient, then `acScans` scans of the AC
// coefficients (the components in turn), each a run of empty blocks a few bytes long. Every scan
// still costs the decoder a pass over every block of its component.
std::vector<uint8_t> progressiveJpeg(int width, int height, int components, int acScans);
// A PNG header declaring an interlaced RGBA picture of `width` × `height`, then an empty image
// data chunk and the end: no pixel data at all.
std::vector<uint8_t> interlacedPngHeader(int width, int height);

}
