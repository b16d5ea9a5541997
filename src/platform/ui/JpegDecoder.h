#pragma once

#include "platform/ui/DecodeError.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ui {

// JPEG pixels through libjpeg, read at the size asked for: the decoder's own DCT scaling comes
// within a factor of two, and the rows are shrunk the rest of the way as they are read, so a
// large picture drawn small never exists at full size (except the coefficients a progressive
// file keeps until its last scan). A file that does not decode whole is refused: libjpeg fills
// what is missing or corrupt with grey and goes on, which would show (and keep) a broken picture.
class JpegDecoder {
public:
    // Hardened decoders stop a progressive file after a few hundred scans; real pictures have
    // about ten, while each repeated scan of a large picture costs a pass over all of it.
    static constexpr int maxScans = 500;

    // Fills `rgba` with `width` × `height` straight RGBA pixels of the picture as stored (before
    // any Exif turn); the sizes are at most the picture's. `shouldStop` is asked now and then.
    static DecodeError decode(std::span<const uint8_t> bytes, int width, int height,
                              const std::function<bool()>& shouldStop, std::vector<uint8_t>& rgba);
};

}
