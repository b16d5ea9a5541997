#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/JpegDecoder.h"
#include "support/HandMadePictures.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> firstHalf(const std::vector<uint8_t>& bytes)
{
    return { bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2) };
}

std::vector<uint8_t> flatPng(int width, int height, uint8_t red, uint8_t alpha)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = 40;
        rgba[i + 2] = 90;
        rgba[i + 3] = alpha;
    }
    return ui::Image::fromRGBA(width, height, std::move(rgba))->pngData();
}

}

// A picture asked for smaller comes out with that many pixels and the same look, while its size
// stays the picture's.
TEST(ImageDecode, APictureIsDecodedAtTheSizeAskedFor)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "JPEG", vt::jpegPicture(800, 600) },
        { "PNG", vt::pngPicture(800, 600) },
        { "progressive JPEG", vt::jpegWithRepeatedScan(800, 600, 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = ui::Image::decode(c.bytes, { 200, 150, {} });
        ASSERT_TRUE(decoded.image) << ui::describe(decoded.error);
        EXPECT_EQ(decoded.image->pixelWidth(), 200);
        EXPECT_EQ(decoded.image->pixelHeight(), 150);
        EXPECT_EQ(decoded.image->size(), (ui::Size { 800, 600 }));
        EXPECT_EQ(decoded.image->rgba().size(), 200u * 150 * 4);

        auto whole = ui::Image::decode(c.bytes);
        ASSERT_TRUE(whole.image);
        EXPECT_EQ(whole.image->pixelWidth(), 800);
        EXPECT_EQ(whole.image->pixelHeight(), 600);
    }

    // Averaged by area and by alpha: a flat colour stays that colour, at any size.
    for (uint8_t alpha : { 255, 128 }) {
        SCOPED_TRACE(alpha);
        auto decoded = ui::Image::decode(flatPng(90, 45, 200, alpha), { 13, 7, {} });
        ASSERT_TRUE(decoded.image);
        const auto& rgba = decoded.image->rgba();
        ASSERT_EQ(rgba.size(), 13u * 7 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            EXPECT_NEAR(rgba[i], 200, 1);
            EXPECT_NEAR(rgba[i + 1], 40, 1);
            EXPECT_NEAR(rgba[i + 3], alpha, 1);
        }
    }
}

// A picture that does not decode whole is refused, not shown with grey where data is missing;
// so is a progressive JPEG of more scans than any real picture has, whose decoding would take
// minutes. The same file with a few repeated scans is a picture.
TEST(ImageDecode, APictureThatDoesNotDecodeWholeOrInBoundedTimeIsRefused)
{
    auto jpeg = vt::jpegPicture(300, 200);
    std::vector<uint8_t> corrupt = jpeg;
    // Entropy-coded data past the headers, overwritten with a marker-looking run.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 64; ++i)
        corrupt[i] = i % 2 ? 0xd0 : 0xff;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ui::DecodeError error;
    };
    const Case cases[] = {
        { "JPEG cut in half", firstHalf(jpeg), ui::DecodeError::Damaged },
        { "PNG cut in half", firstHalf(vt::pngPicture(300, 200)), ui::DecodeError::Damaged },
        { "JPEG with corrupt data", corrupt, ui::DecodeError::Damaged },
        { "progressive JPEG repeating a scan 2000 times", vt::jpegWithRepeatedScan(64, 64, 2000), ui::DecodeError::TooManyScans },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = ui::Image::decode(c.bytes);
        EXPECT_FALSE(decoded.image);
        EXPECT_EQ(decoded.error, c.error) << ui::describe(decoded.error);
        EXPECT_FALSE(ui::Image::fromData(c.bytes));
    }
    EXPECT_TRUE(ui::Image::fromData(vt::jpegWithRepeatedScan(64, 64, ui::JpegDecoder::maxScans - 1)));
}

// Decoding asks now and then whether to go on, and stops at the first no.
TEST(ImageDecode, ADecodeStopsWhenAsked)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "progressive JPEG", vt::jpegWithRepeatedScan(256, 256, 400) },
        { "PNG", vt::pngPicture(64, 1024) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        auto decoded = ui::Image::decode(c.bytes, { 0, 0, [&] { return ++asked == 3; } });
        EXPECT_FALSE(decoded.image);
        EXPECT_EQ(decoded.error, ui::DecodeError::Stopped);
        EXPECT_EQ(asked, 3);
    }
}

// Every scan of a progressive JPEG costs a pass over the blocks it covers: a picture is refused
// once its scans together cost more than a bounded amount of work, however few they are, so that
// no picture holds a decoder for long. Pictures of the usual ten scans or so decode, however
// large.
TEST(ImageDecode, APictureWhoseScansCostTooMuchWorkIsRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ui::DecodeError error;
    };
    const Case cases[] = {
        { "grey 2048 x 2048 of 300 scans", vt::progressiveJpeg(2048, 2048, 1, 299), ui::DecodeError::TooManyScans },
        { "colour 2048 x 2048 of 300 scans", vt::progressiveJpeg(2048, 2048, 3, 299), ui::DecodeError::TooManyScans },
        { "colour 2048 x 1024 of 10 scans", vt::progressiveJpeg(2048, 1024, 3, 9), ui::DecodeError::None },
        { "grey 256 x 256 of 400 scans", vt::progressiveJpeg(256, 256, 1, 399), ui::DecodeError::None },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = ui::Image::decode(c.bytes, { 375, 175, {} });
        EXPECT_EQ(decoded.error, c.error) << ui::describe(decoded.error);
        EXPECT_EQ(bool(decoded.image), c.error == ui::DecodeError::None);
    }
}

// Nothing but the pixels of a PNG is kept: text (compressed, some kilobytes inflating to
// megabytes each, or plain), a colour profile, a suggested palette or a private chunk costs the
// decoder no memory, however much the file asks for, and the picture shows as it is. Each file
// here would take more than the decoder's share of the loader's budget if its chunks were kept.
TEST(ImageDecode, APngsChunksBesidesItsPixelsCostNoMemory)
{
    using vt::PngExtra;
    constexpr size_t large = 7'900'000;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "16 zTXt", vt::pngWithExtras(PngExtra::CompressedText, 16, large) },
        { "16 compressed iTXt", vt::pngWithExtras(PngExtra::InternationalText, 16, large) },
        { "3 tEXt", vt::pngWithExtras(PngExtra::PlainText, 3, large) },
        { "an iCCP profile", vt::pngWithExtras(PngExtra::ColourProfile, 1, large) },
        { "an sPLT palette", vt::pngWithExtras(PngExtra::SuggestedPalette, 1, large) },
        { "3 private chunks", vt::pngWithExtras(PngExtra::Private, 3, large) },
    };
    // Libpng's structures and a row or two of a 16 x 16 picture, and what the address sanitizer
    // adds to them.
    const long mostKb = 4 << 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), outside::ImageLoader::pictureBudget);
        vt::resetPeakMemory();
        const long before = vt::statusKb("VmRSS:");
        auto decoded = ui::Image::decode(c.bytes, { 0, 0, {}, outside::ImageLoader::pictureBudget - c.bytes.size() });
        const long peak = vt::statusKb("VmHWM:") - before;
        EXPECT_LT(peak, mostKb) << "the decode took " << peak / 1024 << " MB";
        ASSERT_TRUE(decoded.image) << ui::describe(decoded.error);
        ASSERT_EQ(decoded.image->size(), (ui::Size { 16, 16 }));
        const auto& rgba = decoded.image->rgba();
        EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 4), (std::vector<uint8_t> { 200, 80, 120, 255 }));
    }
}

// A picture decoded for only a part of it (what a view that clips shows) holds just the pixels
// of that part, a few around it besides, and each is the pixel the whole picture decoded at the
// same size has there: JPEG rows and columns skipped by libjpeg, PNG ones passed over. The size
// stays the picture's.
TEST(ImageDecode, APartOfAPictureIsThosePixelsOfTheWhole)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "JPEG", vt::jpegPicture(1000, 800, 3) },
        { "PNG", vt::pngPicture(1000, 800, 3) },
        { "progressive JPEG", vt::progressiveJpeg(1000, 800, 3, 9) },
        { "interlaced PNG", vt::interlacedPng(1000, 800) },
    };
    const ui::Rect parts[] = {
        { 0, 314.5, 1000, 171 },   // a wide band, as an aspect fill of a banner shows
        { 407.25, 0, 185.5, 800 }, // a tall one
        { 0, 0, 10, 10 },          // a corner
        { 990, 790, 10, 10 },      // the other
    };
    const int width = 333, height = 266;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = ui::Image::decode(c.bytes, { width, height, {} }).image;
        ASSERT_TRUE(whole);
        for (const auto& part : parts) {
            SCOPED_TRACE(testing::Message() << part.x() << ", " << part.y() << ", " << part.width() << " x " << part.height());
            auto decoded = ui::Image::decode(c.bytes, { width, height, {}, 0, part });
            ASSERT_TRUE(decoded.image) << ui::describe(decoded.error);
            const auto& image = *decoded.image;
            EXPECT_EQ(image.size(), (ui::Size { 1000, 800 }));
            const ui::Rect kept = image.part();
            EXPECT_LE(kept.minX(), part.minX() + 1e-9);
            EXPECT_LE(kept.minY(), part.minY() + 1e-9);
            EXPECT_GE(kept.maxX(), part.maxX() - 1e-9);
            EXPECT_GE(kept.maxY(), part.maxY() - 1e-9);
            // Whole pixels of the decoding, and at most a few more a side than the part needs.
            const double x = kept.x() * width / 1000, y = kept.y() * height / 800;
            ASSERT_NEAR(x, std::round(x), 1e-6);
            ASSERT_NEAR(y, std::round(y), 1e-6);
            EXPECT_LE(image.pixelWidth(), part.width() * width / 1000 + 6);
            EXPECT_LE(image.pixelHeight(), part.height() * height / 800 + 6);
            const int x0 = int(std::lround(x)), y0 = int(std::lround(y));
            int differing = 0;
            for (int row = 0; row < image.pixelHeight(); ++row)
                for (int column = 0; column < image.pixelWidth(); ++column)
                    differing += !std::equal(&image.rgba()[(size_t(row) * image.pixelWidth() + column) * 4],
                                             &image.rgba()[(size_t(row) * image.pixelWidth() + column) * 4 + 4],
                                             &whole->rgba()[(size_t(y0 + row) * width + x0 + column) * 4]);
            EXPECT_EQ(differing, 0);
        }
    }

    // Damage is damage wherever it lies: a file cut short is refused however little of the top
    // is shown.
    for (const auto& bytes : { vt::jpegPicture(1000, 800, 3), vt::pngPicture(1000, 800, 3) }) {
        auto decoded = ui::Image::decode(firstHalf(bytes), { width, height, {}, 0, { 0, 0, 1000, 100 } });
        EXPECT_FALSE(decoded.image);
        EXPECT_EQ(decoded.error, ui::DecodeError::Damaged);
    }
}
