/*
 * Saves Cairo canvases as PNG or JPEG files inside the writer's folder and counts failed writes
 * instead of stopping at the first one. png adds ".png" to the given name, while jpeg uses the
 * file name unchanged. Both hand the joined path to a local saver. On failure they print the name
 * to standard error and increment m_failures, which callers read through failures() once every
 * picture has been written.
 */
#include "PictureWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
// jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

#include <vector>

namespace pictures {

namespace {

bool savePng(const Canvas& canvas, const std::filesystem::path& path)
{
    // Flush so that drawing still pending in Cairo reaches the surface before it is read.
    cairo_surface_flush(canvas.surface.get());
    return cairo_surface_write_to_png(canvas.surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// JPEG has no alpha, so anything translucent is flattened onto white.
bool saveJpeg(const Canvas& canvas, const std::filesystem::path& path, int quality)
{
    cairo_surface_flush(canvas.surface.get());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    // libjpeg needs the error manager set before jpeg_create_compress, so this order matters.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(canvas.width);
    info.image_height = static_cast<JDIMENSION>(canvas.height);
    // jpeg_set_defaults reads in_color_space, so the three RGB components must be declared before
    // that call.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    const unsigned char* data = cairo_image_surface_get_data(canvas.surface.get());
    const int stride = cairo_image_surface_get_stride(canvas.surface.get());
    std::vector<JSAMPLE> row(static_cast<size_t>(canvas.width) * 3);
    for (int y = 0; y < canvas.height; ++y) {
        // Rows lie stride bytes apart, which can be more than width * 4, so each row is found from
        // the stride.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < canvas.width; ++x) {
            const uint32_t p = pixels[x];
            const unsigned alpha = p >> 24;
            // Premultiplied: adding the uncovered share of white flattens onto a white page.
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 shifts by 16, 8 and 0, which picks red, then green, then blue.
                const unsigned channel = (p >> (16 - 8 * c)) & 0xff;
                // A premultiplied channel never exceeds alpha, so the sum stays within 255. For
                // example, white at alpha 31 stores 31 and becomes 31 + 224 = 255, and black at
                // alpha 128 becomes 0 + 127 = 127.
                row[static_cast<size_t>(x) * 3 + c] = static_cast<JSAMPLE>(channel + (255 - alpha));
            }
        }
        // libjpeg takes an array of row pointers, and the one reused buffer is written one
        // scanline per call.
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Success depends on fclose, so a failed final flush of the file still counts as a failure.
    return std::fclose(file) == 0;
}

}

PictureWriter::PictureWriter(std::filesystem::path folder)
    : m_folder(std::move(folder))
{
}

void PictureWriter::png(const std::string& name, const Canvas& canvas)
{
    // The extension is added here, so callers pass bare names.
    if (!savePng(canvas, m_folder / (name + ".png"))) {
        std::fprintf(stderr, "cannot write %s.png\n", name.c_str());
        ++m_failures;
    }
}

void PictureWriter::jpeg(const std::string& file, const Canvas& canvas, int quality)
{
    if (!saveJpeg(canvas, m_folder / file, quality)) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        ++m_failures;
    }
}

}
