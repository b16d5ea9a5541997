#include "support/TestVideo.h"

#include "common/KelTools.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"
#include "platform/media/VideoFrames.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const ui::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba()[(static_cast<size_t>(y) * image.pixelWidth() + x) * 4];
    return { p[0], p[1], p[2] };
}

void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

// w x h, left half red and right half blue, opaque.
std::shared_ptr<ui::Image> halves(int w, int h)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool left = x < w / 2;
            rgba.insert(rgba.end(), { uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255 });
        }
    }
    return ui::Image::fromRGBA(w, h, std::move(rgba));
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vardly-media-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir;
};

}

// ---- images ----

TEST(Image, PngRoundTripKeepsEveryPixelAndAlpha)
{
    std::vector<uint8_t> rgba = {
        255, 0, 0, 255, /**/ 0, 255, 0, 255, /**/ 0, 0, 255, 255,
        10, 20, 30, 0, /**/ 200, 100, 50, 128, /**/ 255, 255, 255, 255,
    };
    auto image = ui::Image::fromRGBA(3, 2, rgba);
    ASSERT_TRUE(image);
    auto png = image->pngData();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[0], 0x89);
    EXPECT_EQ(png[1], 'P');

    auto back = ui::Image::fromData(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (ui::Size { 3, 2 }));
    EXPECT_FALSE(back->isPlaceholder());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        EXPECT_EQ(back->rgba()[i + 3], rgba[i + 3]) << "alpha of pixel " << i / 4;
        if (rgba[i + 3] == 0)
            continue;
        // Premultiplying for Cairo loses a little precision on translucent pixels.
        int tolerance = rgba[i + 3] == 255 ? 0 : 2;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back->rgba()[i + c], rgba[i + c], tolerance) << "pixel " << i / 4 << " channel " << c;
    }
}

// An opaque picture goes out as RGB (a quarter fewer bytes to compress), a translucent one as
// RGBA; either way every opaque pixel comes back exactly.
TEST(Image, PngIsRgbWhenOpaqueAndRgbaOtherwise)
{
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4), bit depth (1), colour type.
    auto colourType = [](const std::vector<uint8_t>& png) { return png.size() > 25 ? int(png[25]) : -1; };
    std::vector<uint8_t> noisy(64 * 48 * 4);
    for (size_t i = 0; i < noisy.size(); ++i)
        noisy[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i * 7919) % 251);
    auto opaque = ui::Image::fromRGBA(64, 48, noisy)->pngData();
    EXPECT_EQ(colourType(opaque), 2);
    auto back = ui::Image::fromData(opaque);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba(), noisy);

    noisy[4 * 100 + 3] = 254;
    EXPECT_EQ(colourType(ui::Image::fromRGBA(64, 48, noisy)->pngData()), 6);
}

TEST(Image, JpegRoundTripKeepsSizeAndColours)
{
    auto image = halves(32, 16);
    auto jpeg = image->jpegData(0.9);
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);

    auto back = ui::Image::fromData(jpeg);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 32);
    EXPECT_EQ(back->pixelHeight(), 16);
    expectNear(pixel(*back, 4, 8), { 255, 0, 0 }, 12, "left");
    expectNear(pixel(*back, 28, 8), { 0, 0, 255 }, 12, "right");
    EXPECT_EQ(back->rgba()[3], 255);

    EXPECT_LT(image->jpegData(0.1).size(), jpeg.size()) << "lower quality gives fewer bytes";
}

// The JPEG with an Exif block (APP1) right after its start marker, holding only an orientation.
std::vector<uint8_t> withOrientation(std::vector<uint8_t> jpeg, int orientation, bool littleEndian)
{
    std::vector<uint8_t> tiff = littleEndian
        ? std::vector<uint8_t> { 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
              uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0 }
        : std::vector<uint8_t> { 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0,
              uint8_t(orientation), 0, 0, 0, 0, 0, 0 };
    std::vector<uint8_t> segment = { 0xff, 0xe1, 0, 0, 'E', 'x', 'i', 'f', 0, 0 };
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    segment[3] = static_cast<uint8_t>(segment.size() - 2);
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

TEST(Image, JpegIsTurnedAsItsExifOrientationSays)
{
    // Stored 32 x 16, left half red and right half blue.
    const Rgb red { 255, 0, 0 }, blue { 0, 0, 255 };
    struct Case {
        int orientation;
        int width, height;
        Rgb topLeft, bottomRight;
    } cases[] = {
        { 1, 32, 16, red, blue },
        { 2, 32, 16, blue, red },   // mirrored
        { 3, 32, 16, blue, red },   // upside down
        { 6, 16, 32, red, blue },   // a quarter clockwise, as a phone held upright shoots
        { 8, 16, 32, blue, red },
        { 9, 32, 16, red, blue },   // not an orientation: left alone
    };
    auto jpeg = halves(32, 16)->jpegData(0.9);
    for (bool little : { true, false }) {
        for (const auto& c : cases) {
            std::string where = "orientation " + std::to_string(c.orientation) + (little ? " II" : " MM");
            auto image = ui::Image::fromData(withOrientation(jpeg, c.orientation, little));
            ASSERT_TRUE(image) << where;
            EXPECT_EQ(image->pixelWidth(), c.width) << where;
            EXPECT_EQ(image->pixelHeight(), c.height) << where;
            expectNear(pixel(*image, 2, 2), c.topLeft, 12, where + " top left");
            expectNear(pixel(*image, c.width - 3, c.height - 3), c.bottomRight, 12, where + " bottom right");
        }
    }
}

TEST(Image, RefusesWhatIsNotAPicture)
{
    auto png = halves(8, 8)->pngData();
    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o' } },
        { "truncated png", truncated },
        { "png signature only", { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a } },
        { "jpeg start only", { 0xff, 0xd8, 0xff } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::Image::fromData(c.bytes), nullptr) << c.what;

    EXPECT_EQ(ui::Image::fromRGBA(2, 2, std::vector<uint8_t>(15)), nullptr) << "short buffer";
    EXPECT_EQ(ui::Image::fromRGBA(0, 2, {}), nullptr) << "no width";
    EXPECT_EQ(ui::Image::fromFile("/nonexistent/picture.png"), nullptr);
}

TEST_F(TempFolder, NamedImagesComeFromTheResourcesFolderOrArePlaceholders)
{
    writeFile("icon.png", halves(4, 2)->pngData());
    writeFile("photo.jpg", halves(6, 4)->jpegData(0.8));
    writeFile("plain", halves(2, 2)->pngData());
    writeFile("broken.png", { 'n', 'o', 'p', 'e' });
    auto& settings = fnd::Settings::shared();
    std::string saved = settings.resources_dir;
    settings.resources_dir = dir.string();

    struct Case {
        const char* name;
        bool placeholder;
        ui::Size size;
    } cases[] = {
        { "icon", false, { 4, 2 } },
        { "photo", false, { 6, 4 } },
        { "plain", false, { 2, 2 } },
        { "icon.png", false, { 4, 2 } },
        { "missing", true, { 0, 0 } },
        { "broken", true, { 0, 0 } },
        { "", true, { 0, 0 } },
    };
    for (const auto& c : cases) {
        auto image = ui::Image::named(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->isPlaceholder(), c.placeholder) << c.name;
        EXPECT_EQ(image->name(), c.name);
        EXPECT_EQ(image->size(), c.size) << c.name;
    }
    auto missing = ui::Image::named("missing");
    EXPECT_TRUE(missing->pngData().empty());
    EXPECT_TRUE(missing->rgba().empty());
    settings.resources_dir = saved;
}

// ---- scaling ----

TEST(ImageScaling, RedrawsToExactlyTheAskedSizeWithoutKeepingAspect)
{
    auto source = halves(40, 10);
    struct Case {
        ui::Size size;
        int width, height;
    } cases[] = {
        { { 8, 30 }, 8, 30 },
        { { 100, 3 }, 100, 3 },
        { { 800, 1066.67 }, 800, 1067 },
        { { 1, 1 }, 1, 1 },
    };
    for (const auto& c : cases) {
        auto scaled = KelTools::imageWithImageSimple(source, c.size);
        ASSERT_TRUE(scaled) << c.width << "x" << c.height;
        EXPECT_EQ(scaled->pixelWidth(), c.width);
        EXPECT_EQ(scaled->pixelHeight(), c.height);
        EXPECT_FALSE(scaled->isPlaceholder());
        if (c.width >= 8) {
            expectNear(pixel(*scaled, 0, 0), { 255, 0, 0 }, 0, "left edge");
            expectNear(pixel(*scaled, c.width - 1, c.height - 1), { 0, 0, 255 }, 0, "right edge");
            EXPECT_EQ(scaled->rgba()[3], 255) << "edges stay opaque";
        }
    }
    EXPECT_EQ(KelTools::imageWithImageSimple(source, { 0, 10 }), nullptr);
    EXPECT_EQ(KelTools::imageWithImageSimple(source, { 10, -1 }), nullptr);

    auto blank = KelTools::imageWithImageSimple(ui::Image::placeholder("gone"), { 5, 4 });
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->size(), (ui::Size { 5, 4 }));
    EXPECT_EQ(blank->rgba()[3], 0) << "nothing drawn";
}

TEST(ImageScaling, WorksOffTheMainThread)
{
    auto source = halves(64, 64);
    auto job = [&] { return KelTools::imageWithImageSimple(source, { 16, 8 })->pngData(); };
    auto a = std::async(std::launch::async, job);
    auto b = std::async(std::launch::async, job);
    auto pa = a.get();
    auto pb = b.get();
    EXPECT_FALSE(pa.empty());
    EXPECT_EQ(pa, pb);
}

// ---- video ----

class VideoTest : public TempFolder { };

TEST_F(VideoTest, DurationOfAGeneratedTwoSecondVideo)
{
    std::string path = (dir / "two seconds.mp4").string();
    ASSERT_TRUE(testvideo::write(path, 64, 48, 20, 10));
    std::vector<std::string> lines;
    fnd::Settings::shared().debug = true;
    fnd::Logger::setSinkForTesting([&](const std::string& line) { lines.push_back(line); });
    double seconds = KelTools::getVideoTimeWithURL(path);
    fnd::Logger::setSinkForTesting({});
    fnd::Settings::shared().debug = false;
    EXPECT_NEAR(seconds, 2.0, 0.11);
    char expected[64];
    std::snprintf(expected, sizeof expected, "----->>%f", seconds);
    EXPECT_EQ(lines, std::vector<std::string> { expected });
    EXPECT_NEAR(media::VideoFrames::duration("file://" + (dir / "two%20seconds.mp4").string()), 2.0, 0.11);

    writeFile("not a video.mp4", { 'x', 'y', 'z' });
    const std::string noAsset[] = {
        (dir / "missing.mp4").string(),
        (dir / "not a video.mp4").string(),
        "",
        "http://127.0.0.1:9/video.mp4",
    };
    for (const auto& url : noAsset)
        EXPECT_EQ(KelTools::getVideoTimeWithURL(url), -1) << url;
}

TEST_F(VideoTest, FirstFrameIsShownTheWayTheFileSays)
{
    // Left half red, right half blue as stored; the display matrix turns it.
    struct Case {
        double rotation;
        int width, height;
        Rgb topLeft, bottomRight;
    } cases[] = {
        { 0, 64, 48, { 255, 0, 0 }, { 0, 0, 255 } },
        { 90, 48, 64, { 255, 0, 0 }, { 0, 0, 255 } },  // portrait: a quarter clockwise, red on top
        { -90, 48, 64, { 0, 0, 255 }, { 255, 0, 0 } },
        { 180, 64, 48, { 0, 0, 255 }, { 255, 0, 0 } },
    };
    for (const auto& c : cases) {
        std::string path = (dir / ("turn" + std::to_string(static_cast<int>(c.rotation)) + ".mp4")).string();
        ASSERT_TRUE(testvideo::write(path, 64, 48, 20, 10, c.rotation));
        auto frame = KelTools::getImageWithVideoURLString(path);
        ASSERT_TRUE(frame) << c.rotation;
        EXPECT_EQ(frame->pixelWidth(), c.width) << c.rotation;
        EXPECT_EQ(frame->pixelHeight(), c.height) << c.rotation;
        std::string where = "rotation " + std::to_string(c.rotation);
        expectNear(pixel(*frame, 4, 4), c.topLeft, 40, where + " top left");
        expectNear(pixel(*frame, c.width - 5, c.height - 5), c.bottomRight, 40, where + " bottom right");
    }
}

TEST_F(VideoTest, NoFrameWithoutAReadableVideo)
{
    writeFile("text.mp4", std::vector<uint8_t>(100, 'a'));
    EXPECT_EQ(KelTools::getImageWithVideoURLString((dir / "text.mp4").string()), nullptr);
    EXPECT_EQ(KelTools::getImageWithVideoURLString((dir / "missing.mp4").string()), nullptr);
    EXPECT_EQ(KelTools::getImageWithVideoURLString(""), nullptr);
}

TEST(VideoPaths, FileUrlsArePathsAndOtherUrlsAreRefused)
{
    struct Case {
        const char* input;
        const char* path;
    } cases[] = {
        { "/var/video.mp4", "/var/video.mp4" },
        { "relative/video.mp4", "relative/video.mp4" },
        { "file:///var/my%20video.mp4", "/var/my video.mp4" },
        { "file://localhost/var/a.mp4", "/var/a.mp4" },
        { "file://host/var/a.mp4", "" },
        { "http://example.com/a.mp4", "" },
        { "concat:/a.mp4|/b.mp4", "" },
        { "/var/odd:name.mp4", "/var/odd:name.mp4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(media::VideoFrames::localPath(c.input), c.path) << c.input;
}
