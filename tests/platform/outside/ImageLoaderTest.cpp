#include "platform/outside/ImageLoaderTest.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/JpegDecoder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/render/Renderer.h"
#include "platform/http/SilentPort.h"
#include "support/AllocationWatch.h"
#include "support/HandMadePictures.h"
#include "support/PictureBomb.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

using namespace outside;

TEST_F(ImageLoaderTest, PlaceholderFirstThenThePictureThenFromTheCaches)
{
    auto placeholder = ui::Image::placeholder("banner");
    auto view = std::make_shared<ui::ImageView>();
    std::string url = server->url("/a.png");
    loader.setImage(view, url, placeholder);
    EXPECT_EQ(view->image(), placeholder);
    loop.settle(10);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (ui::Size { 12, 8 }));
    EXPECT_EQ(loader.diskCacheCount(), 1);
    EXPECT_GT(loader.diskCacheSize(), 0u);

    // Memory: at once, without the network.
    auto second = std::make_shared<ui::ImageView>();
    loader.setImage(second, url, placeholder);
    EXPECT_EQ(second->image(), view->image());
    // Disk, after memory is gone: read and decoded on the pool, so on a later turn.
    loader.clearMemory();
    auto third = std::make_shared<ui::ImageView>();
    loader.setImage(third, url, placeholder);
    EXPECT_EQ(third->image(), placeholder);
    loop.settle(10);
    ASSERT_TRUE(third->image());
    EXPECT_FALSE(third->image()->isPlaceholder());
    EXPECT_EQ(server->requests.load(), 1);

    loader.clearDisk();
    EXPECT_EQ(loader.diskCacheSize(), 0u);
    EXPECT_EQ(loader.diskCacheCount(), 0);
}

TEST_F(ImageLoaderTest, AReusedViewShowsOnlyItsLatestPicture)
{
    auto view = std::make_shared<ui::ImageView>();
    auto later = ui::Image::placeholder("platform");
    loader.setImage(view, server->url("/old.png"), nullptr);
    loader.setImage(view, "", later);   // the cell was reused for a row without a picture
    loop.settle(10);
    EXPECT_EQ(view->image(), later);
}

TEST_F(ImageLoaderTest, OnlyWebAddressesAreFetched)
{
    int before = loader.networkLoads();
    for (const char* url : { "file:///etc/passwd", "", "ftp://127.0.0.1/x.png", "javascript:1" }) {
        SCOPED_TRACE(url);
        bool called = false;
        loader.loadImage(url, [&](std::shared_ptr<ui::Image> image, const std::string& error, bool) {
            called = true;
            EXPECT_FALSE(image);
            EXPECT_FALSE(error.empty());
        });
        loop.settle(5);
        EXPECT_TRUE(called);
    }
    EXPECT_EQ(loader.networkLoads(), before);
    EXPECT_EQ(server->requests.load(), 0);
}

TEST_F(ImageLoaderTest, ButtonsGetTheirStatesPicture)
{
    auto button = std::make_shared<ui::Button>();
    auto placeholder = ui::Image::placeholder("点击上传");
    loader.setImage(button, server->url("/card.png"), ui::ControlState::Selected, placeholder);
    EXPECT_EQ(button->imageForState(ui::ControlState::Selected), placeholder);
    loop.settle(10);
    ASSERT_TRUE(button->imageForState(ui::ControlState::Selected));
    EXPECT_FALSE(button->imageForState(ui::ControlState::Selected)->isPlaceholder());
}

// A picture whose header declares more pixels than the limit is refused from its header, for
// every format, and never reaches either cache; the view keeps its placeholder.
TEST_F(ImageLoaderTest, APictureDeclaringTooManyPixelsIsRefusedFromItsHeader)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "PNG 20000 x 20000", vt::pngBomb(20000, 20000) },
        { "JPEG 30000 x 30000", vt::jpegBomb(30000, 30000) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ui::Image::readHeader(c.bytes));
        EXPECT_FALSE(ui::Image::fromData(c.bytes));
        EXPECT_FALSE(ui::Image::decodedWhenDrawn(c.bytes));
        auto bomb = std::make_unique<PictureServer>(c.bytes);
        auto placeholder = ui::Image::placeholder("banner");
        auto view = std::make_shared<ui::ImageView>();
        std::string reason;
        loader.setImage(view, bomb->url("/bomb"), placeholder,
                        [&](std::shared_ptr<ui::Image> image, const std::string& error, bool) {
                            EXPECT_FALSE(image);
                            reason = error;
                        });
        loop.settle(10);
        EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_FALSE(loader.imageFromMemory(bomb->url("/bomb")));
        EXPECT_EQ(loader.diskCacheCount(), 0);
    }
}

// No picture is decoded on the main thread: one from the disk cache is read and decoded on the
// pool like one from the network, within the same bounds, and stops when decodes are stopped.
TEST_F(ImageLoaderTest, APictureFromTheDiskIsDecodedOnThePoolAndCanBeStopped)
{
    auto slow = std::make_unique<PictureServer>(vt::progressiveJpeg(1024, 1024, 1, 150));
    const std::string url = slow->url("/slow.jpg");
    std::shared_ptr<ui::Image> fetched;
    loader.loadImage(url, [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { fetched = image; });
    loop.settle(20);
    ASSERT_TRUE(fetched);
    EXPECT_TRUE(fetched->isDecoded());
    ASSERT_EQ(loader.diskCacheCount(), 1);

    loader.clearMemory();
    auto placeholder = ui::Image::placeholder("banner");
    auto view = std::make_shared<ui::ImageView>();
    bool answered = false;
    std::string reason;
    loader.setImage(view, url, placeholder, [&](std::shared_ptr<ui::Image> image, const std::string& error, bool) {
        EXPECT_FALSE(image);
        reason = error;
        answered = true;
    });
    EXPECT_FALSE(answered);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(loop.runUntil([&] { return loader.decodesRunning() > 0; }, 10));
    EXPECT_LE(loader.decodesRunning(), ImageLoader::maxDecodes);
    loader.cancelDecodes();
    loop.settle(10);
    EXPECT_TRUE(answered);
    EXPECT_EQ(reason, "decoding stopped");
    EXPECT_EQ(view->image(), placeholder);

    // Stopped is not broken: the file stays, and the next request decodes it, off the main thread.
    std::shared_ptr<ui::Image> again;
    bool fromCache = false;
    loader.loadImage(url, [&](std::shared_ptr<ui::Image> image, const std::string&, bool cached) {
        again = image;
        fromCache = cached;
    });
    EXPECT_FALSE(again);
    loop.settle(20);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isDecoded());
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(again->rgba(), fetched->rgba());
    EXPECT_EQ(slow->requests.load(), 1);
}

// A picture is decoded at the size its view draws it in the screen's pixels, however large it
// is; its size stays the picture's, so layout does not change. A view not laid out yet gets the
// size that covers the screen, never more than twice the screen's pixels.
TEST_F(ImageLoaderTest, APictureIsDecodedAtTheSizeItsViewDraws)
{
    auto big = std::make_unique<PictureServer>(vt::jpegPicture(4000, 2000));
    const double scale = ui::Screen::main().scale;
    const auto screen = ui::Screen::main().bounds();
    const double mostPixels = 2 * screen.width() * scale * screen.height() * scale;

    auto banner = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 100, 30 });
    banner->setContentMode(ui::ContentMode::ScaleAspectFill);
    loader.setImage(banner, big->url("/banner.jpg"), nullptr);
    auto unlaid = std::make_shared<ui::ImageView>();
    loader.setImage(unlaid, big->url("/unlaid.jpg"), nullptr);
    loop.settle(20);

    ASSERT_TRUE(banner->image());
    EXPECT_EQ(banner->image()->size(), (ui::Size { 4000, 2000 }));
    // An aspect fill of 100 × 30 points covers them with the picture's width: 100 × 50 points.
    EXPECT_EQ(banner->image()->pixelWidth(), static_cast<int>(100 * scale));
    EXPECT_EQ(banner->image()->pixelHeight(), static_cast<int>(50 * scale));
    ASSERT_TRUE(unlaid->image());
    EXPECT_EQ(unlaid->image()->size(), (ui::Size { 4000, 2000 }));
    EXPECT_GT(unlaid->image()->pixelWidth(), banner->image()->pixelWidth());
    EXPECT_LE(double(unlaid->image()->pixelWidth()) * unlaid->image()->pixelHeight(), mostPixels);

    // A larger view of the same picture gets more pixels, from the disk cache.
    auto wide = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 300, 150 });
    loader.setImage(wide, big->url("/banner.jpg"), nullptr);
    loop.settle(20);
    ASSERT_TRUE(wide->image());
    EXPECT_EQ(wide->image()->pixelWidth(), static_cast<int>(300 * scale));
    EXPECT_EQ(wide->image()->rgba().size(), size_t(300 * scale) * size_t(150 * scale) * 4);
    EXPECT_EQ(big->requests.load(), 2);
    // A smaller one takes what is kept.
    auto small = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 50, 25 });
    loader.setImage(small, big->url("/banner.jpg"), nullptr);
    EXPECT_EQ(small->image(), wide->image());
}

// A fetched picture waits for its decode, is decoded and is written to the disk cache from the
// body it arrived in: a picture of megabytes copied on the way would cost its size again. Read
// back from the disk cache, it is read in one piece of its size, not into a buffer grown to up
// to twice that.
TEST_F(ImageLoaderTest, APictureIsHeldOnceInAPieceOfItsSize)
{
    if (!vt::AllocationWatch::available())
        GTEST_SKIP() << "allocations are watched through the address sanitizer";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "PNG", vt::pngPicture(2048, 2048) },
        { "JPEG", vt::jpegPicture(2048, 2048) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.bytes.size()) + " bytes");
        auto picture = std::make_unique<PictureServer>(c.bytes);
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 40, 40 });
        vt::AllocationWatch watch(c.bytes.size());
        loader.setImage(view, picture->url("/large"), nullptr);
        loop.settle(20);
        ASSERT_TRUE(view->image());
        EXPECT_EQ(view->image()->pixelWidth(), static_cast<int>(40 * ui::Screen::main().scale));
        EXPECT_EQ(loader.diskCacheCount(), 1);
        EXPECT_EQ(watch.counted(), 1);

        loader.clearMemory();
        vt::AllocationWatch reading(c.bytes.size());
        auto again = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 40, 40 });
        loader.setImage(again, picture->url("/large"), nullptr);
        loop.settle(20);
        ASSERT_TRUE(again->image());
        EXPECT_EQ(picture->requests.load(), 1);
        EXPECT_EQ(reading.counted(), 1);
        EXPECT_LT(reading.largest(), c.bytes.size() + 4096);
        loader.clearDisk();
    }
}

// The memory cache keeps the most recently used pictures within its bytes; the others are read
// again from the disk cache.
TEST_F(ImageLoaderTest, TheMemoryCacheIsBoundByBytes)
{
    const size_t onePicture = 12 * 8 * 4;
    loader.setMemoryLimit(onePicture * 2);
    auto load = [&](const std::string& path) {
        std::shared_ptr<ui::Image> got;
        loader.loadImage(server->url(path), [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { got = image; });
        loop.settle(10);
        return got;
    };
    ASSERT_TRUE(load("/a.png"));
    ASSERT_TRUE(load("/b.png"));
    ASSERT_TRUE(load("/a.png"));   // a is now the most recent
    ASSERT_TRUE(load("/c.png"));
    EXPECT_TRUE(loader.imageFromMemory(server->url("/a.png")));
    EXPECT_FALSE(loader.imageFromMemory(server->url("/b.png")));
    EXPECT_TRUE(loader.imageFromMemory(server->url("/c.png")));
    EXPECT_EQ(loader.memoryCost(), onePicture * 2);
    EXPECT_EQ(server->requests.load(), 3);
    EXPECT_TRUE(load("/b.png"));
    EXPECT_EQ(server->requests.load(), 3);
}

// A picture that does not decode whole (cut short, corrupt) or would decode for minutes (a
// progressive file repeating a scan thousands of times) is refused: the view keeps its
// placeholder, neither cache keeps it, and the next request fetches it again.
TEST_F(ImageLoaderTest, APictureThatDoesNotDecodeWholeIsRefusedAndNeverKept)
{
    auto jpeg = vt::jpegPicture(300, 200);
    auto png = vt::pngPicture(300, 200);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "JPEG cut in half", { jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2) }, "damaged" },
        { "PNG cut in half", { png.begin(), png.begin() + long(png.size() / 2) }, "damaged" },
        { "JPEG repeating a scan 2000 times", vt::jpegWithRepeatedScan(64, 64, 2000), "scans" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto broken = std::make_unique<PictureServer>(c.bytes);
        const std::string url = broken->url("/broken");
        for (int attempt = 1; attempt <= 2; ++attempt) {
            auto placeholder = ui::Image::placeholder("banner");
            auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 100, 50 });
            std::string reason;
            loader.setImage(view, url, placeholder, [&](std::shared_ptr<ui::Image> image, const std::string& error, bool) {
                EXPECT_FALSE(image);
                reason = error;
            });
            loop.settle(10);
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
            EXPECT_EQ(view->image(), placeholder);
            EXPECT_FALSE(loader.imageFromMemory(url));
            EXPECT_EQ(loader.diskCacheCount(), 0);
            EXPECT_EQ(broken->requests.load(), attempt);
        }
    }
}

// Exit does not wait for a decode: stopping them ends a running one, its requesters hear so, and
// nothing is kept; the picture loads again afterwards.
TEST_F(ImageLoaderTest, StoppingDecodesEndsARunningOne)
{
    auto slow = std::make_unique<PictureServer>(vt::jpegWithRepeatedScan(2048, 2048, ui::JpegDecoder::maxScans - 10));
    std::string reason;
    bool answered = false;
    loader.loadImage(slow->url("/slow.jpg"), [&](std::shared_ptr<ui::Image> image, const std::string& error, bool) {
        EXPECT_FALSE(image);
        reason = error;
        answered = true;
    });
    ASSERT_TRUE(loop.runUntil([&] { return loader.decodesRunning() > 0; }, 10));
    loader.cancelDecodes();
    loop.settle(10);
    EXPECT_TRUE(answered);
    EXPECT_EQ(reason, "decoding stopped");
    EXPECT_EQ(loader.decodesRunning(), 0);
    EXPECT_EQ(loader.diskCacheCount(), 0);

    std::shared_ptr<ui::Image> later;
    loader.loadImage(server->url("/after.png"), [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { later = image; });
    loop.settle(10);
    EXPECT_TRUE(later);
}

// A picture costs at most a fixed budget of memory, its file included, or is refused before that
// memory is taken: one that its decoder would hold whole (a progressive or CMYK JPEG, an
// interlaced PNG) past the budget, a file longer than the budget, and a header that declares a
// large interlaced picture and brings no data, cost next to nothing. A large picture read row by
// row at its view's size still loads, and so does a small one whose text would inflate to
// megabytes.
TEST_F(ImageLoaderTest, APictureCostsAtMostItsMemoryBudget)
{
    auto padded = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size, 0);
        return bytes;
    };
    const long budgetKb = long(ImageLoader::pictureBudget >> 10);
    // A header alone: some buffers of rows (and under the address sanitizer, its shadow of the
    // memory set aside), never the picture.
    const long headerKb = 8 << 10;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        long mostKb;
    };
    const Case cases[] = {
        { "progressive JPEG 8192 x 8192", vt::progressiveJpeg(8192, 8192, 3, 9), false, budgetKb },
        { "progressive CMYK JPEG 8192 x 8192", vt::progressiveJpeg(8192, 8192, 4, 9), false, budgetKb },
        { "interlaced PNG 8192 x 8192", vt::interlacedPng(8192, 8192), false, budgetKb },
        { "interlaced PNG header of 8192 x 8192 without data", vt::interlacedPngHeader(8192, 8192), false, headerKb },
        { "interlaced PNG header of 2000 x 2000 without data", vt::interlacedPngHeader(2000, 2000), false, headerKb },
        { "JPEG followed by more bytes than the budget", padded(vt::jpegPicture(300, 200), ImageLoader::pictureBudget + 1), false,
          budgetKb },
        { "PNG of 16 compressed text chunks inflating to 7.9 MB each",
          vt::pngWithExtras(vt::PngExtra::CompressedText, 16, 7'900'000), true, budgetKb },
        { "interlaced PNG 1000 x 1000", vt::interlacedPng(1000, 1000), true, budgetKb },
        { "progressive JPEG 1000 x 1000", vt::progressiveJpeg(1000, 1000, 3, 9), true, budgetKb },
        { "JPEG 4096 x 4096", vt::jpegPicture(4096, 4096), true, budgetKb },
        { "PNG 4096 x 4096", vt::pngBomb(4096, 4096), true, budgetKb },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_unique<PictureServer>(c.bytes);
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 375, 175 });
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        std::string reason;
        loader.clearMemory();
        vt::resetPeakMemory();
        const long before = vt::statusKb("VmRSS:");
        loader.setImage(view, picture->url("/picture"), nullptr, [&](std::shared_ptr<ui::Image>, const std::string& error, bool) {
            reason = error;
        });
        loop.settle(30);
        const long peak = vt::statusKb("VmHWM:") - before;
        EXPECT_LT(peak, c.mostKb) << "the load took " << peak / 1024 << " MB";
        EXPECT_EQ(bool(view->image()), c.loads) << reason;
        if (!c.loads) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

// A banner (an aspect fill of a square picture, clipped to a wide view) keeps only the pixels it
// shows, a few around them besides, not the square that covers the view; it looks the same as
// with the whole square, pixel for pixel, and lays out at the picture's size.
TEST_F(ImageLoaderTest, ABannerKeepsOnlyThePixelsItShowsAndLooksTheSame)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "JPEG", vt::jpegPicture(1800, 1800, 5) },
        { "PNG", vt::pngPicture(1800, 1800, 5) },
    };
    const double scale = ui::Screen::main().scale;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_unique<PictureServer>(c.bytes);
        auto window = std::make_shared<ui::Window>(ui::Rect { 0, 0, 375, 667 });
        auto banner = std::make_shared<ui::ImageView>(ui::Rect { 0, 100, 375, 175 });
        banner->setContentMode(ui::ContentMode::ScaleAspectFill);
        banner->setClipsToBounds(true);
        window->addSubview(banner);
        loader.clearMemory();
        loader.setImage(banner, picture->url("/banner"), nullptr);
        loop.settle(30);
        ASSERT_TRUE(banner->image());
        const auto kept = banner->image();
        EXPECT_EQ(kept->size(), (ui::Size { 1800, 1800 }));
        EXPECT_LE(kept->cost(), size_t((375 * scale + 6) * (175 * scale + 6) * 4));

        const auto shown = render::Renderer(scale).imageOfWindow(*window);
        const int side = int(375 * scale);
        banner->setImage(ui::Image::decode(c.bytes, { side, side, {} }).image);
        const auto whole = render::Renderer(scale).imageOfWindow(*window);
        ASSERT_EQ(shown->rgba().size(), whole->rgba().size());
        EXPECT_TRUE(shown->rgba() == whole->rgba());
    }
}

// A picture cache file is kept only when it was written whole: a write cut short by a full disk
// leaves nothing under the picture's name, and the picture is fetched again next time. A file
// that no longer decodes is dropped when read, and the picture fetched again.
TEST_F(ImageLoaderTest, APictureCacheFileIsKeptOnlyWhenWrittenWholeAndDecoding)
{
    const auto bytes = vt::pngPicture(300, 200);
    auto picture = std::make_unique<PictureServer>(bytes);
    const std::string url = picture->url("/picture.png");
    auto load = [&] {
        std::shared_ptr<ui::Image> got;
        loader.loadImage(url, [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { got = image; });
        loop.settle(20);
        return got;
    };

    // A disk that is full half way through the picture: the process may write no more bytes to a
    // file than that, and a write past it fails (instead of ending the process).
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto shown = load();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(shown);
    EXPECT_EQ(loader.diskCacheCount(), 0);
    for (const auto& entry : std::filesystem::directory_iterator(loader.cacheDirectory()))
        ADD_FAILURE() << "left in the cache: " << entry.path().filename();

    loader.clearMemory();
    ASSERT_TRUE(load());
    EXPECT_EQ(picture->requests.load(), 2);
    ASSERT_EQ(loader.diskCacheCount(), 1);
    EXPECT_EQ(loader.diskCacheSize(), bytes.size());

    // Cut short behind the loader's back: read, found broken, dropped, fetched again.
    for (const auto& entry : std::filesystem::directory_iterator(loader.cacheDirectory()))
        if (entry.path().extension().empty())
            std::filesystem::resize_file(entry.path(), bytes.size() / 2);
    loader.clearMemory();
    auto again = load();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->rgba().empty());
    EXPECT_EQ(picture->requests.load(), 3);
    EXPECT_EQ(loader.diskCacheSize(), bytes.size());
}

// A picture host that takes the connection and never answers holds back no picture of another
// host: the good picture arrives while the dead host's are still waiting.
TEST_F(ImageLoaderTest, ADeadPictureHostHoldsBackNoOtherHost)
{
    auto dead = std::make_unique<SilentPort>();
    int failed = 0;
    for (int i = 0; i < 3; ++i)
        loader.loadImage(dead->url() + "/picture-" + std::to_string(i) + ".png",
                         [&](std::shared_ptr<ui::Image> image, const std::string&, bool) {
                             EXPECT_FALSE(image);
                             ++failed;
                         });
    auto placeholder = ui::Image::placeholder("banner");
    auto view = std::make_shared<ui::ImageView>();
    loader.setImage(view, server->url("/good.png"), placeholder);
    EXPECT_TRUE(loop.runUntil([&] { return view->image() != placeholder; }, 10));
    EXPECT_EQ(server->requests.load(), 1);
    EXPECT_EQ(failed, 0);
    // The dead host goes away: its connections are reset and its pictures fail.
    dead.reset();
    loop.settle(10);
    EXPECT_EQ(failed, 3);
}
