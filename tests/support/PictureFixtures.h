#pragma once

#include <cstdint>
#include <vector>

namespace vt {

// Pictures made row by row (never whole in memory), their colours depending on `seed`, so that
// pictures of thousands of pixels a side are cheap to make and differ from one another.
std::vector<uint8_t> jpegPicture(int width, int height, int seed = 0);
std::vector<uint8_t> pngPicture(int width, int height, int seed = 0);
// A valid progressive grey JPEG of one flat colour whose last scan (all the AC coefficients, in
// one pass) comes `repeats` times: each repeat decodes the same values again, and costs a pass
// over every block of the picture.
std::vector<uint8_t> jpegWithRepeatedScan(int width, int height, int repeats);
// A real interlaced PNG of `width` × `height` black pixels of one bit each.
std::vector<uint8_t> interlacedPng(int width, int height);

}
