#include "platform/outside/ImageLoaderTest.h"

#include "platform/http/StallingPort.h"
#include "platform/ui/ImageView.h"
#include "support/PictureFixtures.h"
#include "support/HeldPool.h"

// A view or caller that asks for a picture while its decode for a list cell's part runs gets at
// least what it shows: the whole picture, or a larger part, is decoded again from the same bytes;
// a part the running decode holds is served by it. The picture is fetched once.
TEST_F(ImageLoaderTest, WhoJoinsAPartDecodeGetsAtLeastWhatItShows)
{
    struct Case {
        const char* name;
        ui::Size view;   // none: a caller without a view, drawing the whole picture anywhere
        bool sameImageAsTheCell;
    };
    const Case cases[] = {
        { "the whole picture", { 0, 0 }, false },
        { "a larger part", { 375, 300 }, false },
        { "a smaller part", { 375, 100 }, true },
        { "the same part", { 375, 175 }, true },
    };
    const auto bytes = vt::jpegPicture(1800, 1800, 5);
    const ui::Size picture { 1800, 1800 };
    auto clipping = [](ui::Size size) {
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, size.width, size.height });
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setClipsToBounds(true);
        return view;
    };
    auto holds = [](const ui::Image& image, const ui::Rect& part) {
        const ui::Rect kept = image.part();
        return part.minX() >= kept.minX() - 1e-6 && part.minY() >= kept.minY() - 1e-6 && part.maxX() <= kept.maxX() + 1e-6
            && part.maxY() <= kept.maxY() + 1e-6;
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply waits until the pool is held, so that its decode waits there.
        StallingPort host(bytes, 0, true);
        const std::string url = host.url("/cover-" + std::to_string(++round) + ".jpg");
        auto cell = clipping({ 375, 175 });
        loader.setImage(cell, url, nullptr);
        ASSERT_TRUE(loop.runUntil([&] { return host.requests.load() == 1; }, 10));
        auto pool = std::make_unique<HeldPool>();
        host.open();
        ASSERT_TRUE(loop.runUntil([&] { return loader.decodesRunning() == 1; }, 10));

        std::shared_ptr<ui::ImageView> joiner;
        std::shared_ptr<ui::Image> got;
        if (c.view.width > 0) {
            joiner = clipping(c.view);
            loader.setImage(joiner, url, nullptr);
        } else {
            loader.loadImage(url, [&](std::shared_ptr<ui::Image> image, const std::string&, bool) { got = image; });
        }
        pool.reset();
        ASSERT_TRUE(loop.settle(20));
        if (joiner)
            got = joiner->image();
        ASSERT_TRUE(cell->image());
        ASSERT_TRUE(got);
        EXPECT_TRUE(holds(*cell->image(), cell->shownPart(picture)));
        EXPECT_LT(cell->image()->part().height(), picture.height);
        const ui::Rect shown = joiner ? joiner->shownPart(picture) : ui::Rect { 0, 0, picture.width, picture.height };
        EXPECT_TRUE(holds(*got, shown)) << "kept " << got->part().y() << " + " << got->part().height() << " of the height";
        EXPECT_GE(got->pixelWidth() * picture.width / got->part().width(), cell->image()->pixelWidth() - 0.5);
        EXPECT_EQ(got == cell->image(), c.sameImageAsTheCell);
        EXPECT_EQ(host.requests.load(), 1);
        loader.clearMemory();
    }
}
