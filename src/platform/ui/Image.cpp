#include "platform/ui/Image.h"

#include "platform/ui/ExifOrientation.h"
#include "platform/ui/JpegDecoder.h"
#include "platform/ui/MainThreadPixelWork.h"
#include "platform/ui/PngDecoder.h"
#include "platform/ui/PngEncoder.h"
#include "platform/ui/RowScaler.h"

#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace ui {

namespace {

using PixelWindow = RowScaler::Window;

// Larger pictures than this are refused rather than allocated: a few bytes of header can
// otherwise ask for gigabytes.
constexpr int64_t maxPixels = int64_t(1) << 26;

bool startsWith(std::span<const uint8_t> bytes, std::initializer_list<uint8_t> magic)
{
    if (bytes.size() < magic.size())
        return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin());
}

// ---- Cairo (premultiplied, native-endian ARGB) <-> straight RGBA ----

std::vector<uint8_t> rgbaFromSurface(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * w * 4;
        // A window's picture is opaque throughout: its rows need no division, only their bytes
        // reordered, which the compiler does many pixels at a time.
        uint32_t opaque = 0xff000000;
        if (hasAlpha)
            for (int x = 0; x < w; ++x)
                opaque &= row[x];
        if (opaque == 0xff000000) {
            for (int x = 0; x < w; ++x) {
                uint32_t p = row[x];
                out[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
                out[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
                out[x * 4 + 2] = static_cast<uint8_t>(p);
                out[x * 4 + 3] = 255;
            }
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = hasAlpha ? (p >> 24) : 255;
            uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[x * 4 + 0] = static_cast<uint8_t>(r);
            out[x * 4 + 1] = static_cast<uint8_t>(g);
            out[x * 4 + 2] = static_cast<uint8_t>(b);
            out[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return rgba;
}

cairo_surface_t* surfaceFromRGBA(int w, int h, const std::vector<uint8_t>& rgba)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return surface;
    cairo_surface_flush(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* in = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            uint32_t r = in[x * 4], g = in[x * 4 + 1], b = in[x * 4 + 2], a = in[x * 4 + 3];
            if (a != 255) {
                r = (r * a + 127) / 255;
                g = (g * a + 127) / 255;
                b = (b * a + 127) / 255;
            }
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// ---- PNG and JPEG headers ----

bool isPng(std::span<const uint8_t> bytes)
{
    return startsWith(bytes, { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a });
}

bool isJpeg(std::span<const uint8_t> bytes)
{
    return startsWith(bytes, { 0xff, 0xd8, 0xff });
}

// The size in a PNG's IHDR chunk, which the format puts first, right after the signature (the
// decoder refuses a file where it is not).
std::optional<Image::Header> pngHeader(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    uint32_t width = be32(16), height = be32(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return std::nullopt;
    // Byte 28 is the interlace method: an interlaced file's passes each cover the whole picture.
    return Image::Header { static_cast<int>(width), static_cast<int>(height), bytes.size() > 28 && bytes[28] != 0 };
}

// ---- JPEG through libjpeg-turbo ----
// libjpeg reports fatal errors through a callback that must not return; the usual answer is a
// longjmp back to the caller. Nothing with a destructor is created between setjmp and the calls
// that may jump, so the jump skips no clean-up.

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegSilence(j_common_ptr) { }

// Reads the header of the JPEG in `bytes` and hands the decompressor to `use`, whose answer is the
// result; false as well when the header cannot be read or libjpeg fails on the way (its errors
// come back here instead of ending the process). A failure jumps over `use`'s frame, so `use`
// keeps no object of its own that needs destroying.
template <typename Use>
bool withJpegHeader(std::span<const uint8_t> bytes, Use&& use)
{
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = jpegSilence;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    const bool done = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK && use(info);
    jpeg_destroy_decompress(&info);
    return done;
}

bool readJpegHeader(std::span<const uint8_t> bytes, Image::Header& header)
{
    return withJpegHeader(bytes, [&](jpeg_decompress_struct& info) {
        header.width = static_cast<int>(std::min<JDIMENSION>(info.image_width, 0x7fffffff));
        header.height = static_cast<int>(std::min<JDIMENSION>(info.image_height, 0x7fffffff));
        // A file of several scans keeps the coefficients of the whole picture until its last one.
        header.wholeBuffer = jpeg_has_multiple_scans(&info);
        return header.width > 0 && header.height > 0;
    });
}

bool encodeJpegInto(int width, int height, const std::vector<uint8_t>& rgb, int quality, unsigned char*& buffer,
    unsigned long& size)
{
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.output_message = jpegSilence;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        // The memory destination may already have replaced the buffer it handed out; leaking it
        // on this out-of-memory road is safer than freeing a pointer that may be stale.
        buffer = nullptr;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// The pixels of a `width` × `height` decoding of the picture that show `part` of it (in its
// points), with a margin that drawing's filters reach into; all of them for an empty part.
PixelWindow windowOf(const Rect& part, const Image::Header& header, int width, int height)
{
    const PixelWindow whole { 0, 0, width, height };
    if (part.isEmpty())
        return whole;
    constexpr int margin = 2;
    const double sx = double(width) / header.width, sy = double(height) / header.height;
    const int x0 = std::clamp(static_cast<int>(std::floor(part.minX() * sx)) - margin, 0, width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(part.maxX() * sx)) + margin, 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(part.minY() * sy)) - margin, 0, height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(part.maxY() * sy)) + margin, 0, height);
    if (x1 <= x0 || y1 <= y0)
        return whole;
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Loaded bundle images by the path asked for: screens ask for the same few icons over and over.
struct NamedCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<Image>> images;
};

NamedCache& namedCache()
{
    static NamedCache cache;
    return cache;
}

}

std::shared_ptr<Image> Image::named(const std::string& name)
{
    if (name.empty())
        return placeholder(name);
    const std::string base = fnd::Settings::shared().resources_dir + "/" + name;
    {
        std::lock_guard lock(namedCache().mutex);
        auto found = namedCache().images.find(base);
        if (found != namedCache().images.end())
            return found->second;
    }
    for (const char* extension : { "", ".png", ".jpg" }) {
        std::vector<uint8_t> bytes = fileBytes(base + extension);
        if (bytes.empty())
            continue;
        // Launch and guide pictures are asked for long before anything is drawn.
        auto decoded = decodedWhenDrawn(std::move(bytes));
        if (!decoded)
            continue;
        decoded->m_name = name;
        std::lock_guard lock(namedCache().mutex);
        return namedCache().images.emplace(base, decoded).first->second;
    }
    return placeholder(name);
}

std::shared_ptr<Image> Image::placeholder(const std::string& name)
{
    auto image = std::make_shared<Image>(Private());
    image->m_placeholder = true;
    image->m_name = name;
    return image;
}

std::shared_ptr<Image> Image::fromRGBA(int w, int h, std::vector<uint8_t> rgba)
{
    if (!acceptableSize(w, h) || rgba.size() != static_cast<size_t>(w) * h * 4)
        return nullptr;
    auto image = std::make_shared<Image>(Private());
    image->m_width = image->m_pointWidth = w;
    image->m_height = image->m_pointHeight = h;
    image->m_rgba = std::move(rgba);
    return image;
}

bool Image::acceptableSize(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w <= maxPixels && h <= maxPixels && w * h <= maxPixels;
}

std::optional<Image::Header> Image::readHeader(std::span<const uint8_t> bytes)
{
    if (isPng(bytes))
        return pngHeader(bytes);
    if (isJpeg(bytes)) {
        Header header;
        if (!readJpegHeader(bytes, header))
            return std::nullopt;
        if (ExifOrientation::of(bytes) >= 5)
            std::swap(header.width, header.height);
        return header;
    }
    return std::nullopt;
}

std::shared_ptr<Image> Image::fromData(const std::vector<uint8_t>& bytes)
{
    return decode(bytes).image;
}

Image::Decoded Image::decode(std::span<const uint8_t> bytes)
{
    return decode(bytes, DecodeOptions {});
}

Image::Decoded Image::decode(std::span<const uint8_t> bytes, const DecodeOptions& options)
{
    // Every format is sized from its header before a pixel is decoded: a few bytes can declare
    // a picture of gigabytes.
    auto header = readHeader(bytes);
    if (!header)
        return { nullptr, DecodeError::NotAnImage };
    if (!acceptableSize(header->width, header->height))
        return { nullptr, DecodeError::TooLarge };
    int width = options.width > 0 ? std::min(options.width, header->width) : header->width;
    int height = options.height > 0 ? std::min(options.height, header->height) : header->height;
    const PixelWindow window = windowOf(options.part, *header, width, height);
    // The decoders see the picture as stored; a camera's turn comes after.
    const int orientation = isJpeg(bytes) ? ExifOrientation::of(bytes) : 1;
    const bool turned = orientation >= 5;
    std::vector<uint8_t> rgba;
    // A turn copies the pixels once more.
    const size_t turnCopy = orientation != 1 ? size_t(window.width) * size_t(window.height) * 4 : 0;
    size_t memoryLimit = options.memoryLimit;
    if (memoryLimit > 0 && turnCopy >= memoryLimit)
        return { nullptr, DecodeError::TooLarge };
    if (memoryLimit > 0)
        memoryLimit -= turnCopy;
    const DecodeError error = isPng(bytes)
        ? PngDecoder::decode(bytes, width, height, window, options.shouldStop, memoryLimit, rgba)
        : JpegDecoder::decode(bytes, turned ? height : width, turned ? width : height,
                              ExifOrientation::storedWindow(window, turned ? height : width, turned ? width : height, orientation),
                              options.shouldStop, memoryLimit, rgba);
    if (error != DecodeError::None)
        return { nullptr, error };
    int rawWidth = turned ? window.height : window.width, rawHeight = turned ? window.width : window.height;
    if (orientation != 1)
        rgba = ExifOrientation::turn(rgba, rawWidth, rawHeight, orientation);
    auto image = fromRGBA(rawWidth, rawHeight, std::move(rgba));
    if (!image)
        return { nullptr, DecodeError::Damaged };
    image->m_pointWidth = header->width;
    image->m_pointHeight = header->height;
    if (window.width < width || window.height < height) {
        const double sx = double(header->width) / width, sy = double(header->height) / height;
        image->m_part = { window.x * sx, window.y * sy, window.width * sx, window.height * sy };
    }
    return { image, DecodeError::None };
}

Rect Image::part() const
{
    if (m_part.isEmpty())
        return { 0, 0, double(m_pointWidth), double(m_pointHeight) };
    return m_part;
}

Rect Image::partIn(const Rect& whole) const
{
    if (m_part.isEmpty() || m_pointWidth <= 0 || m_pointHeight <= 0)
        return whole;
    const double sx = whole.width() / m_pointWidth, sy = whole.height() / m_pointHeight;
    return { whole.x() + m_part.x() * sx, whole.y() + m_part.y() * sy, m_part.width() * sx, m_part.height() * sy };
}

std::shared_ptr<Image> Image::decodedWhenDrawn(std::vector<uint8_t> bytes, int width, int height)
{
    auto header = readHeader(bytes);
    if (!header || !acceptableSize(header->width, header->height))
        return nullptr;
    auto image = std::make_shared<Image>(Private());
    image->m_pointWidth = header->width;
    image->m_pointHeight = header->height;
    image->m_width = width > 0 ? std::min(width, header->width) : header->width;
    image->m_height = height > 0 ? std::min(height, header->height) : header->height;
    image->m_encoded = std::move(bytes);
    return image;
}

const std::vector<uint8_t>& Image::rgba() const
{
    std::lock_guard lock(m_decodeLock);
    if (!m_encoded.empty()) {
        auto decoded = decode(m_encoded, { m_width, m_height, {}, 0 }).image;
        if (decoded && decoded->m_width == m_width && decoded->m_height == m_height)
            m_rgba = std::move(decoded->m_rgba);
        std::vector<uint8_t>().swap(m_encoded);
    }
    return m_rgba;
}

size_t Image::cost() const
{
    std::lock_guard lock(m_decodeLock);
    return static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4 + m_encoded.size();
}

bool Image::isDecoded() const
{
    std::lock_guard lock(m_decodeLock);
    return m_encoded.empty();
}

std::shared_ptr<Image> Image::fromFile(const std::string& path)
{
    std::vector<uint8_t> bytes = fileBytes(path);
    if (bytes.empty())
        return nullptr;
    return fromData(bytes);
}

std::vector<uint8_t> Image::fileBytes(const std::string& path)
{
    // Read at the size the file has: grown as it is read, the buffer would end up to twice that,
    // and a picture decoded when drawn keeps it until then.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || size == 0 || !in)
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A file that changed size in between reads as unreadable, never as part of a picture.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) || in.peek() != EOF)
        return {};
    return bytes;
}

std::shared_ptr<Image> Image::fromCairoSurface(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    if (!acceptableSize(w, h))
        return nullptr;
    auto format = cairo_image_surface_get_format(surface);
    if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)
        return fromRGBA(w, h, rgbaFromSurface(surface));
    // Other layouts (grey, 16-bit PNGs on newer Cairo) are drawn into the common one first.
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::shared_ptr<Image> image;
    if (cairo_surface_status(converted) == CAIRO_STATUS_SUCCESS)
        image = fromRGBA(w, h, rgbaFromSurface(converted));
    cairo_surface_destroy(converted);
    return image;
}

std::vector<uint8_t> Image::pngData() const
{
    if (m_placeholder || rgba().empty())
        return {};
    MainThreadPixelWork::note();
    return encodePng(m_rgba.data(), m_width, m_height);
}

std::vector<uint8_t> Image::jpegData(double quality) const
{
    if (m_placeholder || rgba().empty())
        return {};
    MainThreadPixelWork::note();
    // JPEG has no alpha: transparent parts come out as they would over black, as the phone does
    // with its premultiplied pixels.
    std::vector<uint8_t> rgb(static_cast<size_t>(m_width) * m_height * 3);
    for (size_t i = 0, n = static_cast<size_t>(m_width) * m_height; i < n; ++i) {
        unsigned a = m_rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<uint8_t>((m_rgba[i * 4 + c] * a + 127) / 255);
    }
    int q = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> out;
    if (encodeJpegInto(m_width, m_height, rgb, std::max(q, 1), buffer, size) && buffer)
        out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

cairo_surface_t* Image::newCairoSurface() const
{
    if (m_placeholder || rgba().empty()) {
        cairo_surface_t* empty = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        return empty;
    }
    return surfaceFromRGBA(m_width, m_height, m_rgba);
}

}
