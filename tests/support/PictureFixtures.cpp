#include "support/PictureFixtures.h"
#include "support/PictureBomb.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>
#include <stdexcept>

namespace vt {

namespace {

uint8_t shade(int x, int y, int seed, int channel)
{
    return static_cast<uint8_t>((x * (channel + 1) + y * (3 - channel) + seed * 37) / 16);
}

void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) { }

// Writes a JPEG with `prepare` setting the compressor up and `row` filling each row.
template <typename Prepare, typename Row>
std::vector<uint8_t> writeJpeg(int width, int height, int components, Prepare prepare, Row row)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    prepare(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> line(static_cast<size_t>(width) * components);
    while (info.next_scanline < info.image_height) {
        row(static_cast<int>(info.next_scanline), line.data());
        JSAMPROW rows[] = { line.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Writes a PNG of `bitDepth` and `colorType`, `row` filling each row of `rowBytes` bytes; an
// interlaced one (PNG_INTERLACE_ADAM7) is handed the same rows on each of its passes.
template <typename Row>
std::vector<uint8_t> writePng(int width, int height, int bitDepth, int colorType, int level, size_t rowBytes, Row row,
                              int interlace = PNG_INTERLACE_NONE)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("could not write the PNG");
    }
    png_set_write_fn(png, &out, appendPng, flushNothing);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colorType,
                 interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png);
    std::vector<png_byte> line(rowBytes);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) {
            row(y, line.data());
            png_write_row(png, line.data());
        }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}

std::vector<uint8_t> jpegPicture(int width, int height, int seed)
{
    return writeJpeg(width, height, 3, [](jpeg_compress_struct& info) { jpeg_set_quality(&info, 85, TRUE); },
                     [&](int y, JSAMPLE* line) {
                         for (int x = 0; x < width; ++x)
                             for (int c = 0; c < 3; ++c)
                                 line[x * 3 + c] = shade(x, y, seed, c);
                     });

}

std::vector<uint8_t> pngPicture(int width, int height, int seed)
{
    return writePng(width, height, 8, PNG_COLOR_TYPE_RGB, 1, static_cast<size_t>(width) * 3, [&](int y, png_byte* line) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                line[static_cast<size_t>(x) * 3 + c] = shade(x, y, seed, c);
    });
}

std::vector<uint8_t> pngBomb(int width, int height)
{
    return writePng(width, height, 1, PNG_COLOR_TYPE_GRAY, 9, (static_cast<size_t>(width) + 7) / 8,
                    [](int, png_byte*) { });
}

std::vector<uint8_t> interlacedPng(int width, int height)
{
    return writePng(width, height, 1, PNG_COLOR_TYPE_GRAY, 9, (static_cast<size_t>(width) + 7) / 8,
                    [](int, png_byte*) { }, PNG_INTERLACE_ADAM7);
}

std::vector<uint8_t> jpegBomb(int width, int height)
{
    auto out = writeJpeg(8, 8, 3, [](jpeg_compress_struct&) { }, [](int, JSAMPLE* line) {
        for (int i = 0; i < 8 * 3; ++i)
            line[i] = 128;
    });
    // The baseline frame header: FF C0, length, precision, then height and width.
    for (size_t i = 2; i + 8 < out.size(); ++i) {
        if (out[i] == 0xff && out[i + 1] == 0xc0) {
            out[i + 5] = static_cast<uint8_t>(height >> 8);
            out[i + 6] = static_cast<uint8_t>(height & 0xff);
            out[i + 7] = static_cast<uint8_t>(width >> 8);
            out[i + 8] = static_cast<uint8_t>(width & 0xff);
            break;
        }
    }
    return out;
}

std::vector<uint8_t> jpegWithRepeatedScan(int width, int height, int repeats)
{
    static jpeg_scan_info script[2] = { { 1, { 0 }, 0, 0, 0, 0 }, { 1, { 0 }, 1, 63, 0, 0 } };
    auto bytes = writeJpeg(width, height, 1,
                           [](jpeg_compress_struct& info) {
                               info.scan_info = script;
                               info.num_scans = 2;
                           },
                           [&](int, JSAMPLE* line) {
                               for (int x = 0; x < width; ++x)
                                   line[x] = 120;
                           });
    // The last scan runs from its SOS marker to the EOI that ends the file; its tables stay
    // defined, so the scan alone can come again.
    size_t sos = bytes.size();
    for (size_t i = bytes.size() - 2; i > 2; --i) {
        if (bytes[i] == 0xff && bytes[i + 1] == 0xda) {
            sos = i;
            break;
        }
    }
    const size_t eoi = bytes.size() - 2;
    if (sos >= eoi)
        throw std::runtime_error("no scan found");
    std::vector<uint8_t> scan(bytes.begin() + static_cast<long>(sos), bytes.begin() + static_cast<long>(eoi));
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<long>(sos));
    out.reserve(out.size() + scan.size() * static_cast<size_t>(repeats) + 2);
    for (int i = 0; i < repeats; ++i)
        out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

}
