#include "platform/ui/JpegDecoder.h"

#include "platform/ui/RowScaler.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
#include <optional>

namespace ui {

namespace {

// libjpeg reports errors through callbacks that must not return; they jump back to the call
// below with the reason. The frame that calls setjmp holds nothing with a destructor: what the
// decoding builds lives in the caller's JpegReading.
struct Guard {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    DecodeError failure = DecodeError::None;
    const std::function<bool()>* shouldStop = nullptr;
    // The blocks the scans begun so far cover, and the last scan counted.
    uint64_t scanBlocks = 0;
    int countedScan = 0;
};

Guard& guardOf(j_common_ptr info)
{
    return *reinterpret_cast<Guard*>(info->err);
}

[[noreturn]] void fail(j_common_ptr info, DecodeError why)
{
    guardOf(info).failure = why;
    std::longjmp(guardOf(info).jump, 1);
}

void errorExit(j_common_ptr info)
{
    // Past the memory it was given, libjpeg asks for a backing store, which it has none of.
    const int code = info->err->msg_code;
    fail(info, code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? DecodeError::TooLarge : DecodeError::Damaged);
}

// Warnings that mean the pixels are not all there: missing data, or data that did not decode.
void emitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_EXTRANEOUS_DATA:
        fail(info, DecodeError::Damaged);
    default:
        break;
    }
}

void progressMonitor(j_common_ptr info)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > JpegDecoder::maxScans)
        fail(info, DecodeError::TooManyScans);
    // A scan is counted when it begins, before its blocks are decoded: the scan that would go
    // past the bound is never decoded.
    Guard& guard = guardOf(info);
    if (decompress->input_scan_number != guard.countedScan) {
        guard.countedScan = decompress->input_scan_number;
        guard.scanBlocks += uint64_t(decompress->MCUs_per_row) * decompress->MCU_rows_in_scan * decompress->blocks_in_MCU;
        if (guard.scanBlocks > JpegDecoder::maxScanBlocks)
            fail(info, DecodeError::TooManyScans);
    }
    if (const auto* stop = guardOf(info).shouldStop; stop && *stop && (*stop)())
        fail(info, DecodeError::Stopped);
}

// The smallest of libjpeg's scalings (M/8) whose output still covers `width` × `height`.
unsigned scaleFor(JDIMENSION imageWidth, JDIMENSION imageHeight, int width, int height)
{
    for (unsigned m = 1; m < 8; ++m) {
        const uint64_t w = (uint64_t(imageWidth) * m + 7) / 8, h = (uint64_t(imageHeight) * m + 7) / 8;
        if (w >= uint64_t(width) && h >= uint64_t(height))
            return m;
    }
    return 8;
}

void cmykToRgba(const uint8_t* in, uint8_t* out, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x) {
        unsigned c = in[x * 4], m = in[x * 4 + 1], y = in[x * 4 + 2], k = in[x * 4 + 3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x * 4 + 0] = static_cast<uint8_t>(c * k / 255);
        out[x * 4 + 1] = static_cast<uint8_t>(m * k / 255);
        out[x * 4 + 2] = static_cast<uint8_t>(y * k / 255);
        out[x * 4 + 3] = 255;
    }
}

struct JpegReading {
    std::optional<RowScaler> scaler;
    std::vector<uint8_t> row;
    std::vector<uint8_t> converted;
};

// What the decoding holds of its own besides libjpeg: the pixels asked for, the scaler's sums and
// a row or two of libjpeg's output.
size_t ownMemory(JDIMENSION outputWidth, int width, const RowScaler::Window& window, bool cmyk)
{
    return size_t(window.width) * size_t(window.height) * 4 + RowScaler::memoryFor(static_cast<int>(outputWidth), width)
        + size_t(outputWidth) * 4 * (cmyk ? 2 : 1);
}

void readRow(jpeg_decompress_struct& info, JSAMPROW row)
{
    if (jpeg_read_scanlines(&info, &row, 1) != 1)
        fail(reinterpret_cast<j_common_ptr>(&info), DecodeError::Damaged);
}

// Reads `count` rows and lets them go, their data decoded but not made into pixels.
void skipRows(jpeg_decompress_struct& info, JDIMENSION count)
{
    if (count > 0 && jpeg_skip_scanlines(&info, count) != count)
        fail(reinterpret_cast<j_common_ptr>(&info), DecodeError::Damaged);
}

DecodeError readJpeg(std::span<const uint8_t> bytes, int width, int height, const RowScaler::Window& window,
                     const std::function<bool()>& shouldStop, size_t memoryLimit, JpegReading& state)
{
    jpeg_decompress_struct info;
    Guard guard;
    guard.shouldStop = &shouldStop;
    info.err = jpeg_std_error(&guard.errors);
    guard.errors.error_exit = errorExit;
    guard.errors.emit_message = emitMessage;
    if (setjmp(guard.jump)) {
        jpeg_destroy_decompress(&info);
        return guard.failure == DecodeError::None ? DecodeError::Damaged : guard.failure;
    }
    jpeg_create_decompress(&info);
    guard.progress.progress_monitor = progressMonitor;
    info.progress = &guard.progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        fail(reinterpret_cast<j_common_ptr>(&info), DecodeError::NotAnImage);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = scaleFor(info.image_width, info.image_height, width, height);
    info.scale_denom = 8;
    if (memoryLimit > 0) {
        // libjpeg's own buffers, the coefficients of every block above all for a file of several
        // scans, get what is left; it refuses before taking more.
        jpeg_calc_output_dimensions(&info);
        const size_t own = ownMemory(info.output_width, width, window, cmyk);
        if (own >= memoryLimit)
            fail(reinterpret_cast<j_common_ptr>(&info), DecodeError::TooLarge);
        info.mem->max_memory_to_use = static_cast<long>(memoryLimit - own);
    }
    jpeg_start_decompress(&info);
    state.scaler.emplace(static_cast<int>(info.output_width), static_cast<int>(info.output_height), width, height, window);
    state.row.resize(size_t(info.output_width) * 4);
    // Only the columns the window needs, and a few on either side: libjpeg widens the crop to
    // whole blocks, and a column at the crop's very edge is upsampled without its neighbour.
    JDIMENSION cropX = 0, cropWidth = info.output_width;
    if (state.scaler->firstColumn() > 0 || JDIMENSION(state.scaler->endColumn()) < info.output_width) {
        constexpr int neighbours = 8;
        cropX = JDIMENSION(std::max(0, state.scaler->firstColumn() - neighbours));
        cropWidth = std::min(info.output_width, JDIMENSION(state.scaler->endColumn() + neighbours)) - cropX;
        jpeg_crop_scanline(&info, &cropX, &cropWidth);
    }
    const size_t firstByte = size_t(JDIMENSION(state.scaler->firstColumn()) - cropX) * 4;
    if (cmyk)
        state.converted.resize(size_t(cropWidth) * 4);
    skipRows(info, JDIMENSION(state.scaler->firstRow()));
    while (info.output_scanline < JDIMENSION(state.scaler->endRow())) {
        readRow(info, state.row.data());
        if (cmyk) {
            cmykToRgba(state.row.data(), state.converted.data(), cropWidth, info.saw_Adobe_marker);
            state.scaler->addRow(state.converted.data() + firstByte);
        } else {
            state.scaler->addRow(state.row.data() + firstByte);
        }
    }
    // The rest is read too: damage below the window is damage all the same. libjpeg takes a skip
    // to the very end as the end of the data, unread, so the last row is read.
    if (const JDIMENSION rest = info.output_height - info.output_scanline; rest > 0) {
        skipRows(info, rest - 1);
        readRow(info, state.row.data());
    }
    // Reads on to the end of the file: damage after the last row is damage too.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return DecodeError::None;
}

}

DecodeError JpegDecoder::decode(std::span<const uint8_t> bytes, int width, int height, RowScaler::Window window,
                                const std::function<bool()>& shouldStop, size_t memoryLimit, std::vector<uint8_t>& rgba)
{
    JpegReading state;
    const DecodeError error = readJpeg(bytes, width, height, window, shouldStop, memoryLimit, state);
    if (error != DecodeError::None || !state.scaler || !state.scaler->done())
        return error == DecodeError::None ? DecodeError::Damaged : error;
    rgba = state.scaler->takePixels();
    return DecodeError::None;
}

}
