#include "platform/ui/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace ui {

namespace {

void appendPng(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) { }

bool isOpaque(const uint8_t* rgba, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255)
            return false;
    }
    return true;
}

// libpng reports fatal errors by a longjmp back here. Nothing with a destructor is created
// between setjmp and the calls that may jump, and nothing set before it changes after it.
bool writeRows(png_structp png, png_infop info, const uint8_t* rgba, int width, int height, bool opaque,
               std::vector<uint8_t>* out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, out, appendPng, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A light deflate level with the adaptive row filters: on photos about 8 % larger than the
    // default level in a third of the time, and the host waits for the encoding.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    if (opaque)
        png_set_filler(png, 0, PNG_FILLER_AFTER);   // the alpha byte of each pixel is left out
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4));
    png_write_end(png, info);
    return true;
}

}

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height)
{
    std::vector<uint8_t> out;
    if (!rgba || width <= 0 || height <= 0)
        return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return out;
    png_infop info = png_create_info_struct(png);
    const bool opaque = isOpaque(rgba, static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!info || !writeRows(png, info, rgba, width, height, opaque, &out))
        out.clear();
    png_destroy_write_struct(&png, &info);
    return out;
}

}
