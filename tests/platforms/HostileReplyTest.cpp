// What a broken or hostile server can send the home tab and the lists: pictures that declare
// billions of pixels, texts of a million characters, lists of a hundred thousand items. The app
// shows what it can, stays responsive and draws its screens as usual.
#include "PlatformsFixture.h"

#include "platforms/VDMainViewController.h"
#include "support/PictureBomb.h"
#include "support/ProcessMemory.h"
#include "support/Repeated.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <fstream>
#include <functional>

namespace {

fnd::Value ok(fnd::Value result)
{
    return { { "errorcode", "00000:ok" }, { "perfected", "1" }, { "result", std::move(result) } };
}

class HostileHomeTest : public PlatformsTest {
protected:
    std::shared_ptr<VDMainViewController> home() { return std::dynamic_pointer_cast<VDMainViewController>(driver.top()); }
    std::vector<std::shared_ptr<ui::ImageView>> bannerViews()
    {
        std::vector<std::shared_ptr<ui::ImageView>> views;
        for (const auto& view : home()->adScrollView()->subviews())
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view))
                views.push_back(image);
        return views;
    }
    // Whether the carousel holds a picture view for banner `index` (on screen or not).
    bool hasBannerView(int index)
    {
        return home()->adScrollView()->viewWithAccessibilityIdentifier("banner" + std::to_string(index)) != nullptr;
    }
    // The home tab drawn as the host sees it.
    bool shot()
    {
        const auto path = scratch / "home.png";
        std::filesystem::create_directories(scratch);
        return driver.screenshot(path.string());
    }
};

// --- pictures that declare more pixels than any screen shows ---

struct BombCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    const char* path;
};

class PictureBombTest : public HostileHomeTest, public ::testing::WithParamInterface<BombCase> {
protected:
    void prepare() override
    {
        PlatformsTest::prepare();
        const auto bytes = GetParam().bytes();
        server().setReply(GetParam().path, { 200, "image/png", std::string(bytes.begin(), bytes.end()), 0 });
        const std::string url = server().url() + "/" + GetParam().path;
        server().setReplyJson("platform/getBanner", ok({ { { "imageUrl", url }, { "jumpUrl", "h5/banner1.html" } },
                                                         { { "imageUrl", url }, { "jumpUrl", "h5/banner2.html" } } }));
        // The peak from here on is the launch's.
        vt::resetPeakMemory();
        idleKb = vt::statusKb("VmRSS:");
    }
    long idleKb = 0;
};

TEST_P(PictureBombTest, IsRefusedUndecodedAndTheBannerKeepsItsPlaceholder)
{
    ASSERT_TRUE(home());
    ASSERT_TRUE(home()->tabView()) << "the home tab is built";
    auto banner = driver.findAs<ui::ImageView>("#banner0");
    ASSERT_TRUE(banner);
    ASSERT_TRUE(banner->image());
    EXPECT_EQ(banner->image()->name(), "banner") << "the placeholder stays";
    // Decoded, the picture alone would take 1.6 GB or more.
    EXPECT_LT(vt::statusKb("VmHWM:") - idleKb, 512 * 1024) << "peak growth in kB while the picture was refused";
    EXPECT_TRUE(shot());
}

INSTANTIATE_TEST_SUITE_P(HostileReplies, PictureBombTest,
                         ::testing::Values(BombCase { "PNG", [] { return vt::pngBomb(20000, 20000); }, "img/bomb.png" },
                                           BombCase { "JPEG", [] { return vt::jpegBomb(30000, 30000); }, "img/bomb.jpg" }),
                         [](const auto& info) { return std::string(info.param.name); });

// --- texts of a million characters ---

struct LongTextCase {
    const char* name;
    const char* path;
    std::function<fnd::Value(const std::string& huge)> reply;
};

class LongTextTest : public HostileHomeTest, public ::testing::WithParamInterface<LongTextCase> {
protected:
    void prepare() override
    {
        PlatformsTest::prepare();
        server().setReplyJson(GetParam().path, GetParam().reply(vt::repeated("长", 1000000)));
    }
};

// The home tab and the activity list come up and draw with texts a million characters long.
TEST_P(LongTextTest, IsShownAsItsFramesHoldItAndTheScreensStayResponsive)
{
    ASSERT_TRUE(home());
    ASSERT_TRUE(home()->tabView());
    EXPECT_TRUE(shot());
    tapAndSettle("发现");
    tapAndSettle("活动");
    driver.waitForScrolling();
    EXPECT_TRUE(shot());
}

INSTANTIATE_TEST_SUITE_P(
    HostileReplies, LongTextTest,
    ::testing::Values(
        LongTextCase { "PlatformNames", "platform/getPlatform",
                       [](const std::string& huge) {
                           return ok({ { { "platformId", "1" }, { "type", "mobile" }, { "state", "0" }, { "plataName", huge } },
                                       { { "platformId", "2" }, { "type", "pc" }, { "state", "1" }, { "plataName", huge } } });
                       } },
        LongTextCase { "ActivityTitles", "activity/ActivityList",
                       [](const std::string& huge) {
                           fnd::Value activity = { { "Id", "1" }, { "title", huge }, { "introduce", huge }, { "author", huge },
                                                   { "money", "5000" }, { "overtime", "2099-06-30" }, { "joinCount", "3" },
                                                   { "beginTime", "2016-03-01 00:00:00" }, { "endTime", "2099-06-30 23:59:59" } };
                           fnd::Value reply = ok({ activity });
                           reply["total"] = "1";
                           return reply;
                       } }),
    [](const auto& info) { return std::string(info.param.name); });

// --- lists of a hundred thousand items ---

class LargeListTest : public HostileHomeTest {
protected:
    static constexpr int count = 100000;
    void prepare() override
    {
        PlatformsTest::prepare();
        fnd::Value banners = fnd::Value::array();
        fnd::Value platforms = fnd::Value::array();
        const char* types[] = { "mobile", "pc", "game" };
        for (int i = 0; i < count; ++i) {
            banners.push_back({ { "imageUrl", "" }, { "jumpUrl", "h5/banner1.html" } });
            platforms.push_back({ { "platformId", std::to_string(i) }, { "type", types[i % 3] }, { "state", "0" },
                                  { "plataName", "平台" + std::to_string(i) } });
        }
        server().setReplyJson("platform/getBanner", ok(banners));
        server().setReplyJson("platform/getPlatform", ok(platforms));
    }
};

// The carousel holds views for the pages a few swipes away, not one per banner; the lists build
// the rows in sight; the tab draws as usual.
TEST_F(LargeListTest, TheHomeTabBuildsAndDrawsOnlyWhatCanShow)
{
    ASSERT_TRUE(home());
    ASSERT_TRUE(home()->tabView());
    EXPECT_EQ(home()->adScrollView()->contentSize().width, 375.0 * count);
    EXPECT_LE(bannerViews().size(), 17u);
    EXPECT_TRUE(hasBannerView(0));
    EXPECT_TRUE(hasBannerView(1));
    EXPECT_EQ(home()->tabView()->pages[0]->tableView->numberOfRowsInSection(0), (count + 2) / 3);
    EXPECT_TRUE(shot());

    // The timer moves the carousel on: the pages ahead have their picture views before they show.
    driver.advance(5.5);
    EXPECT_EQ(home()->adScrollView()->contentOffset().x, 375);
    EXPECT_TRUE(hasBannerView(9));
    EXPECT_LE(bannerViews().size(), 17u);
    // Far along, the pages around stand ready and the others are gone.
    home()->adScrollView()->setContentOffset({ 375.0 * 5000, 0 });
    EXPECT_TRUE(hasBannerView(5000));
    EXPECT_TRUE(hasBannerView(5008));
    EXPECT_FALSE(hasBannerView(0));
    EXPECT_FALSE(hasBannerView(5009));
    EXPECT_LE(bannerViews().size(), 17u);
    EXPECT_TRUE(shot());
}

}
