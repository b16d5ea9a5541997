#pragma once

#include <cstddef>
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

// Chunks a PNG may carry besides its pixels, none of which changes how the picture looks.
enum class PngExtra {
    CompressedText,     // zTXt
    InternationalText,  // iTXt, compressed
    PlainText,          // tEXt
    ColourProfile,      // iCCP: a valid header of a monitor RGB profile, zeros after it
    SuggestedPalette,   // sPLT of 8-bit entries
    Private,            // an ancillary chunk no decoder knows
};
// A valid 16 × 16 RGB PNG of one colour with `count` chunks of `kind` before its image data,
// each holding `size` bytes once read (inflated, for the kinds that are compressed): a compressed
// one of megabytes is a few kilobytes in the file, the others are as long as they hold.
std::vector<uint8_t> pngWithExtras(PngExtra kind, int count, size_t size);

}
