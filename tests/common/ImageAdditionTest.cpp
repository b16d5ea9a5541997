#include "common/ImageAddition.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Left half red, right half blue, so a crop shows where it was taken.
std::shared_ptr<ui::Image> halves(int w, int h)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), { static_cast<uint8_t>(x < w / 2 ? 255 : 0), 0, static_cast<uint8_t>(x < w / 2 ? 0 : 255), 255 });
    return ui::Image::fromRGBA(w, h, rgba);
}

std::array<int, 4> pixel(const ui::Image& image, int x, int y)
{
    size_t i = (static_cast<size_t>(y) * image.pixelWidth() + x) * 4;
    const auto& p = image.rgba();
    return { p[i], p[i + 1], p[i + 2], p[i + 3] };
}

}

TEST(ImageAddition, CropCutsAboutTheCentreToTheAspectRatio)
{
    struct Case {
        int w, h;
        ui::Size size;
        int cropW, cropH;
    } cases[] = {
        { 300, 200, { 3, 2 }, 300, 200 },     // the image's own ratio: the whole image
        { 400, 300, { 4, 3 }, 400, 300 },
        { 320, 180, { 16, 9 }, 320, 180 },
        { 300, 200, { 1, 1 }, 200, 200 },
        { 300, 200, { 1, 2 }, 100, 200 },
        { 200, 300, { 1, 1 }, 200, 200 },
        { 200, 300, { 2, 1 }, 200, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.size.width << ":" << c.size.height);
        auto image = halves(c.w, c.h);
        auto crop = ImageAddition::cropImageWithSize(*image, c.size);
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->pixelWidth(), c.cropW);
        EXPECT_EQ(crop->pixelHeight(), c.cropH);
        // Centred: red on the left edge, blue on the right edge.
        EXPECT_EQ(pixel(*crop, 0, 0)[0], 255);
        EXPECT_EQ(pixel(*crop, crop->pixelWidth() - 1, 0)[2], 255);
    }
    auto image = halves(10, 10);
    EXPECT_FALSE(ImageAddition::cropImageWithSize(*image, { 0, 5 }));
    EXPECT_FALSE(ImageAddition::cropImageWithSize(*image, { 5, 0 }));
    EXPECT_FALSE(ImageAddition::cropImageWithSize(*ui::Image::placeholder("x"), { 5, 5 }));
}

TEST(ImageAddition, ColourPictures)
{
    auto red = ImageAddition::imageWithColor(ui::Color::rgba(1, 0, 0, 0.5), { 3, 2 });
    ASSERT_TRUE(red);
    EXPECT_EQ(red->pixelWidth(), 3);
    EXPECT_EQ(red->pixelHeight(), 2);
    EXPECT_EQ(pixel(*red, 2, 1), (std::array<int, 4> { 255, 0, 0, 128 }));
    EXPECT_FALSE(ImageAddition::imageWithColor(ui::Color::black(), { 0, 0 }));
    auto dot = ImageAddition::createImageWithColor(ui::Color::rgba(0, 1, 0));
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (ui::Size { 1, 1 }));
    EXPECT_EQ(pixel(*dot, 0, 0), (std::array<int, 4> { 0, 255, 0, 255 }));
}

TEST(ImageAddition, ColorizeTintsTheShapeAtTwiceTheSize)
{
    // White where opaque, nothing where transparent: the tint shows where the image is.
    std::vector<uint8_t> rgba = { 255, 255, 255, 255, 0, 0, 0, 0 };
    auto image = ui::Image::fromRGBA(2, 1, rgba);
    auto tinted = ImageAddition::colorizeImage(image, ui::Color::rgba(1, 0, 0));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->pixelWidth(), 4);
    EXPECT_EQ(tinted->pixelHeight(), 2);
    EXPECT_EQ(pixel(*tinted, 0, 0), (std::array<int, 4> { 255, 0, 0, 255 }));
    EXPECT_EQ(pixel(*tinted, 3, 1)[3], 0);
    // Grey shading multiplies into the colour.
    auto grey = ui::Image::fromRGBA(1, 1, { 128, 128, 128, 255 });
    auto shaded = ImageAddition::colorizeImage(grey, ui::Color::rgba(1, 0, 0));
    EXPECT_NEAR(pixel(*shaded, 0, 0)[0], 128, 2);
    EXPECT_EQ(pixel(*shaded, 0, 0)[1], 0);
    EXPECT_FALSE(ImageAddition::colorizeImage(ui::Image::placeholder("x"), ui::Color::black()));
}

TEST(ImageAddition, BundleImagesByType)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vardly-image-addition-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto png = halves(10, 20)->pngData();
    std::ofstream(dir / "bubble.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto& settings = fnd::Settings::shared();
    std::string saved = settings.resources_dir;
    settings.resources_dir = dir.string();

    auto loaded = ImageAddition::loadPngImageWithName("bubble");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), (ui::Size { 10, 20 }));
    EXPECT_FALSE(ImageAddition::loadJpgImageWithName("bubble"));
    EXPECT_FALSE(ImageAddition::loadPngImageWithName("absent"));
    auto stretchable = ImageAddition::resizedImageWithName("bubble", 0.55, 0.5);
    EXPECT_EQ(stretchable.leftCapWidth, 5);
    EXPECT_EQ(stretchable.topCapHeight, 10);
    EXPECT_FALSE(stretchable.image->isPlaceholder());

    settings.resources_dir = saved;
    fs::remove_all(dir);
}
