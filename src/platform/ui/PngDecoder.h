#pragma once

#include "platform/ui/DecodeError.h"
#include "platform/ui/RowScaler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ui {

// PNG pixels through libpng, each row shrunk to the size asked for as it is read, so a large
// picture drawn small never exists at full size; an interlaced file, whose passes each cover the
// whole picture, is the exception: its rows are held whole, each taken as the first pass reaching
// it brings its data. A file that ends early or fails a check is refused.
class PngDecoder {
public:
    // Fills `rgba` with the `window` of a `width` × `height` decoding in straight RGBA pixels; the
    // sizes are at most the picture's. `shouldStop` is asked now and then. With a `memoryLimit`,
    // a picture whose decoding would take more (its pixels, its rows, the whole of an interlaced
    // one) is refused as too large before that memory is taken.
    static DecodeError decode(std::span<const uint8_t> bytes, int width, int height, RowScaler::Window window,
                              const std::function<bool()>& shouldStop, size_t memoryLimit, std::vector<uint8_t>& rgba);
};

}
