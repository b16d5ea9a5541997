#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// PNG data of a picture given as straight (not premultiplied) RGBA rows, `width` × `height`.
// An opaque picture is written as RGB. Empty on failure.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height);

}
