#include "platform/ui/ExifOrientation.h"

#include <algorithm>
#include <cstring>

namespace ui {

int ExifOrientation::of(std::span<const uint8_t> bytes)
{
    auto be16 = [&](size_t at) { return (bytes[at] << 8) | bytes[at + 1]; };
    size_t pos = 2;
    while (pos + 4 <= bytes.size() && bytes[pos] == 0xff) {
        uint8_t marker = bytes[pos + 1];
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        if (marker == 0xda || marker == 0xd9)
            break;
        size_t length = static_cast<size_t>(be16(pos + 2));
        if (length < 2 || pos + 2 + length > bytes.size())
            break;
        const uint8_t* segment = bytes.data() + pos + 4;
        size_t segmentLength = length - 2;
        if (marker == 0xe1 && segmentLength >= 14 && std::memcmp(segment, "Exif\0\0", 6) == 0) {
            const uint8_t* tiff = segment + 6;
            size_t tiffLength = segmentLength - 6;
            bool little = tiff[0] == 'I' && tiff[1] == 'I';
            if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
                return 1;
            auto u16 = [&](size_t at) -> uint32_t {
                return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
            };
            auto u32 = [&](size_t at) -> uint32_t {
                return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
            };
            if (u16(2) != 42)
                return 1;
            size_t ifd = u32(4);
            if (ifd + 2 > tiffLength)
                return 1;
            size_t entries = u16(ifd);
            for (size_t i = 0; i < entries; ++i) {
                size_t entry = ifd + 2 + i * 12;
                if (entry + 12 > tiffLength)
                    break;
                if (u16(entry) == 0x0112 && u16(entry + 2) == 3) {
                    uint32_t value = u16(entry + 8);
                    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
                }
            }
            return 1;
        }
        pos += 2 + length;
    }
    return 1;
}

std::vector<uint8_t> ExifOrientation::turn(const std::vector<uint8_t>& rgba, int& width, int& height, int orientation)
{
    if (orientation <= 1 || orientation > 8)
        return rgba;
    const int w = width, h = height;
    const bool swaps = orientation >= 5;
    const int outWidth = swaps ? h : w, outHeight = swaps ? w : h;
    std::vector<uint8_t> out(rgba.size());
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3: sx = w - 1 - x; sy = h - 1 - y; break;
            case 4: sy = h - 1 - y; break;
            case 5: sx = y; sy = x; break;
            case 6: sx = y; sy = h - 1 - x; break;
            case 7: sx = w - 1 - y; sy = h - 1 - x; break;
            case 8: sx = w - 1 - y; sy = x; break;
            }
            const uint8_t* from = &rgba[(static_cast<size_t>(sy) * w + sx) * 4];
            std::copy(from, from + 4, &out[(static_cast<size_t>(y) * outWidth + x) * 4]);
        }
    }
    width = outWidth;
    height = outHeight;
    return out;
}

RowScaler::Window ExifOrientation::storedWindow(const RowScaler::Window& window, int width, int height, int orientation)
{
    const int x0 = window.x, x1 = window.x + window.width, y0 = window.y, y1 = window.y + window.height;
    auto make = [](int left, int top, int right, int bottom) { return RowScaler::Window { left, top, right - left, bottom - top }; };
    switch (orientation) {
    case 2: return make(width - x1, y0, width - x0, y1);
    case 3: return make(width - x1, height - y1, width - x0, height - y0);
    case 4: return make(x0, height - y1, x1, height - y0);
    case 5: return make(y0, x0, y1, x1);
    case 6: return make(y0, height - x1, y1, height - x0);
    case 7: return make(width - y1, height - x1, width - y0, height - x0);
    case 8: return make(width - y1, x0, width - y0, x1);
    default: return window;
    }
}

}
