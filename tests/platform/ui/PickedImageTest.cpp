// A picked picture's size is read from its file's start: as far as the usual camera header goes
// first, further only when the size comes later.

#include "support/PictureFixtures.h"

#include "platform/ui/PickedImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// One application segment (APPn) of `size` bytes of content.
std::vector<uint8_t> segment(uint8_t marker, std::vector<uint8_t> content)
{
    const size_t length = content.size() + 2;
    std::vector<uint8_t> bytes { 0xff, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length) };
    bytes.insert(bytes.end(), content.begin(), content.end());
    return bytes;
}

// A camera's Exif block that says the picture is turned a quarter (orientation 6).
std::vector<uint8_t> turnedExif()
{
    return segment(0xe1, { 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,
                           0, 0, 0, 0 });
}

// A JPEG of `width` × `height` whose size comes after `segments`, placed right after its start.
std::vector<uint8_t> jpegAfter(int width, int height, const std::vector<std::vector<uint8_t>>& segments)
{
    auto jpeg = vt::jpegPicture(width, height);
    std::vector<uint8_t> bytes(jpeg.begin(), jpeg.begin() + 2);
    for (const auto& s : segments)
        bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    return bytes;
}

// `kilobytes` of other data in segments of 60 KB.
std::vector<std::vector<uint8_t>> otherData(size_t kilobytes)
{
    std::vector<std::vector<uint8_t>> segments;
    for (size_t left = kilobytes * 1024; left > 0;) {
        const size_t size = std::min<size_t>(left, 60 * 1024);
        segments.push_back(segment(0xe2, std::vector<uint8_t>(size, 'x')));
        left -= size;
    }
    return segments;
}

}

TEST(PickedImageTest, TheSizeIsReadWhereverTheHeaderPutsItWithinItsFirstMegabyte)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // 0 × 0: not taken.
        int width;
        int height;
    };
    auto turnedAfter = [](size_t kilobytes) {
        auto segments = otherData(kilobytes);
        segments.push_back(turnedExif());
        return jpegAfter(40, 30, segments);
    };
    const Case cases[] = {
        { "size first", jpegAfter(40, 30, {}), 40, 30 },
        { "turned by the camera", jpegAfter(40, 30, { turnedExif() }), 30, 40 },
        { "after 200 KB of other data", jpegAfter(40, 30, otherData(200)), 40, 30 },
        { "turned, the turn after 200 KB of other data", turnedAfter(200), 30, 40 },
        { "after more than 1 MB of other data", jpegAfter(40, 30, otherData(1100)), 0, 0 },
    };
    const auto file = std::filesystem::temp_directory_path() / ("vardly-picked-header-" + std::to_string(::getpid()) + ".jpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        auto picked = ui::PickedImage::fromFile(file.string());
        if (c.width == 0) {
            EXPECT_FALSE(picked);
            continue;
        }
        ASSERT_TRUE(picked);
        EXPECT_EQ(picked->size().width, c.width);
        EXPECT_EQ(picked->size().height, c.height);
        auto decoded = picked->decode(0, 0, 0);
        ASSERT_TRUE(decoded.image) << ui::describe(decoded.error);
        EXPECT_EQ(decoded.image->pixelWidth(), c.width);
    }
    std::filesystem::remove(file);
}
