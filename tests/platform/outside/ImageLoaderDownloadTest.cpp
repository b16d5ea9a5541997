#include "platform/outside/ImageLoaderTest.h"

#include "platform/ui/ImageView.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"

// A picture's file counts against its memory budget from its first byte: a large file within the
// budget (a small picture padded with zeros) costs at most the budget while it arrives, is decoded
// and written, however its reply says where the body ends. (It leaves the budget a few megabytes:
// what a load costs besides, the sanitizer's own included.)
TEST_F(ImageLoaderTest, ALargeFileWithinTheBudgetCostsAtMostTheBudgetWhileItArrives)
{
    auto padded = vt::jpegPicture(300, 200);
    padded.resize(ImageLoader::pictureBudget - (size_t(4) << 20), 0);
    const long budgetKb = long(ImageLoader::pictureBudget >> 10) + vt::sanitizerShadowKb(padded.size());
    // Threads and buffers a first load makes are not the picture's.
    loader.loadImage(server->url("/first.png"), [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
    ASSERT_TRUE(loop.settle(10));
    struct Case {
        const char* name;
        Framing framing;
    };
    const Case cases[] = {
        { "its length announced", Framing::Announced },
        { "in chunks", Framing::Chunked },
        { "ended by closing", Framing::Closed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_unique<PictureServer>(padded, c.framing);
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 375, 175 });
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        bool answered = false;
        std::string reason;
        loader.clearMemory();
        loader.clearDisk();
        vt::resetPeakMemory();
        const long before = vt::statusKb("VmRSS:");
        loader.setImage(view, picture->url("/padded.jpg"), nullptr, [&](std::shared_ptr<ui::Image>, const std::string& error, bool) {
            answered = true;
            reason = error;
        });
        ASSERT_TRUE(loop.settle(30));
        const long peak = vt::statusKb("VmHWM:") - before;
        EXPECT_TRUE(answered);
        EXPECT_LT(peak, budgetKb) << "the load took " << peak / 1024 << " MB; " << reason;
        EXPECT_EQ(picture->requests.load(), 1);
    }
}
