#include "platform/ui/PngDecoder.h"

#include "platform/ui/RowScaler.h"

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <png.h>

namespace ui {

namespace {

struct Source {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->offset < length)
        png_error(png, "the file ends early");
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

void silent(png_structp, png_const_charp) { }

// Back to the decode's setjmp without a word: libpng would print the message if this returned.
[[noreturn]] void failSilently(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

struct PngReading {
    Source source;
    std::optional<RowScaler> scaler;
    std::vector<uint8_t> row;
    // An interlaced file only: every pass adds to every part of the picture. Taken uninitialised,
    // so that only the rows the data reaches are ever touched.
    std::unique_ptr<uint8_t[]> whole;
    std::vector<png_bytep> rows;
};

// What the decoding holds: the pixels asked for, the scaler's sums, libpng's two rows and ours,
// and for an interlaced file the whole picture with a pointer per row.
size_t memoryFor(png_uint_32 pictureWidth, png_uint_32 pictureHeight, int width, const RowScaler::Window& window, bool interlaced)
{
    const size_t row = size_t(pictureWidth) * 4;
    size_t total = size_t(window.width) * size_t(window.height) * 4 + RowScaler::memoryFor(static_cast<int>(pictureWidth), width) + 3 * row;
    if (interlaced)
        total += (row + sizeof(png_bytep)) * pictureHeight;
    return total;
}

// The rows of pass `pass` (0 to 6) of Adam7, the only ones libpng writes in that pass.
bool rowInPass(png_uint_32 y, int pass)
{
    return PNG_ROW_IN_INTERLACE_PASS(y, pass) != 0;
}

// libpng reports errors by a longjmp back here. This frame holds nothing with a destructor: what
// the decoding builds lives in the caller's PngReading.
DecodeError readPng(std::span<const uint8_t> bytes, int width, int height, const RowScaler::Window& window,
                    const std::function<bool()>& shouldStop, size_t memoryLimit, PngReading& state)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failSilently, silent);
    if (!png)
        return DecodeError::NotAnImage;
    png_infop info = png_create_info_struct(png);
    // Set before a jump back here that means it.
    DecodeError failure = DecodeError::Damaged;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return failure;
    }
    state.source.bytes = bytes;
    png_set_read_fn(png, &state.source, readBytes);
    // Only the pixels are drawn. Every other chunk (text, compressed or not, a colour profile, a
    // suggested palette, a chunk of someone's own) is passed over unread: libpng would otherwise
    // inflate and keep each, megabytes from a few kilobytes of file, before the budget is asked.
    // The header, palette, transparency and image data are read as ever.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    const png_uint_32 pictureWidth = png_get_image_width(png, info);
    const png_uint_32 pictureHeight = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    // Checked before libpng makes its rows and before a byte of the pixel data is read.
    if (memoryLimit > 0 && memoryFor(pictureWidth, pictureHeight, width, window, interlaced) > memoryLimit) {
        failure = DecodeError::TooLarge;
        png_error(png, "the picture needs more memory than it may take");
    }
    // Whatever the file holds becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(pictureWidth) * 4)
        png_error(png, "unexpected row layout");
    state.scaler.emplace(static_cast<int>(pictureWidth), static_cast<int>(pictureHeight), width, height, window);
    // Every row is inflated (the data runs on), but only those and the columns of them that the
    // window needs are scaled.
    const size_t firstByte = size_t(state.scaler->firstColumn()) * 4;
    const png_uint_32 firstRow = static_cast<png_uint_32>(state.scaler->firstRow());
    const png_uint_32 endRow = static_cast<png_uint_32>(state.scaler->endRow());
    bool stopped = false;
    if (passes == 1) {
        state.row.resize(size_t(pictureWidth) * 4);
        for (png_uint_32 y = 0; y < pictureHeight && !stopped; ++y) {
            png_read_row(png, state.row.data(), nullptr);
            if (y >= firstRow && y < endRow)
                state.scaler->addRow(state.row.data() + firstByte);
            stopped = y % 64 == 63 && shouldStop && shouldStop();
        }
    } else {
        // Not zeroed: a row's memory is first touched by the pass that brings its pixels, so a
        // header declaring a large picture costs nothing until data arrives for it.
        state.whole = std::make_unique_for_overwrite<uint8_t[]>(size_t(pictureWidth) * pictureHeight * 4);
        state.rows.resize(pictureHeight);
        for (png_uint_32 y = 0; y < pictureHeight; ++y)
            state.rows[y] = state.whole.get() + size_t(y) * pictureWidth * 4;
        for (int pass = 0; pass < passes && !stopped; ++pass) {
            for (png_uint_32 y = 0; y < pictureHeight && !stopped; ++y) {
                // libpng only counts the rows of other passes.
                png_read_row(png, rowInPass(y, pass) ? state.rows[y] : nullptr, nullptr);
                stopped = y % 64 == 63 && shouldStop && shouldStop();
            }
            stopped = stopped || (shouldStop && shouldStop());
        }
        for (png_uint_32 y = firstRow; y < endRow && !stopped; ++y)
            state.scaler->addRow(state.rows[y] + firstByte);
    }
    if (!stopped)
        png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return stopped ? DecodeError::Stopped : DecodeError::None;
}

}

DecodeError PngDecoder::decode(std::span<const uint8_t> bytes, int width, int height, RowScaler::Window window,
                               const std::function<bool()>& shouldStop, size_t memoryLimit, std::vector<uint8_t>& rgba)
{
    PngReading state;
    const DecodeError error = readPng(bytes, width, height, window, shouldStop, memoryLimit, state);
    if (error != DecodeError::None || !state.scaler || !state.scaler->done())
        return error == DecodeError::None ? DecodeError::Damaged : error;
    rgba = state.scaler->takePixels();
    return DecodeError::None;
}

}
