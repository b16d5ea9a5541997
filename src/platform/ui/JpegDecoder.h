#pragma once

#include "platform/ui/DecodeError.h"
#include "platform/ui/RowScaler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ui {

// JPEG pixels through libjpeg, read at the size asked for: the decoder's own DCT scaling comes
// within a factor of two, and the rows are shrunk the rest of the way as they are read, so a
// large picture drawn small never exists at full size (except the coefficients a file of several
// scans keeps until its last one, which count against the memory the decode is given). A file
// that does not decode whole is refused: libjpeg fills what is missing or corrupt with grey and
// goes on, which would show (and keep) a broken picture.
class JpegDecoder {
public:
    // Hardened decoders stop a progressive file after a few hundred scans; real pictures have
    // about ten, while each repeated scan of a large picture costs a pass over all of it.
    static constexpr int maxScans = 500;
    // The blocks (8 × 8 pixels of one component) that the scans of one file may cover together:
    // each scan costs a pass over the blocks of its components, so this bounds the time a file
    // of many scans holds the decoder (a few seconds), whatever its size. A picture of the usual
    // ten scans or so stays several times below it at the largest size the memory allows.
    static constexpr uint64_t maxScanBlocks = uint64_t(1) << 23;

    // Fills `rgba` with the `window` of a `width` × `height` decoding in straight RGBA pixels of
    // the picture as stored (before any Exif turn); the sizes are at most the picture's. Rows and
    // columns outside the window are skipped by libjpeg, their data read but not turned into
    // pixels. `shouldStop` is asked now and then. With a `memoryLimit`, a picture whose decoding
    // would take more (its pixels, its rows and libjpeg's buffers) is refused as too large before
    // that memory is taken.
    static DecodeError decode(std::span<const uint8_t> bytes, int width, int height, RowScaler::Window window,
                              const std::function<bool()>& shouldStop, size_t memoryLimit, std::vector<uint8_t>& rgba);
};

}
