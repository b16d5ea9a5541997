#include "platform/outside/ImageLoaderTest.h"

#include "platform/http/SilentPort.h"
#include "platform/http/StallingPort.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/ImageView.h"

#include <vector>

// Picture hosts that take the connection and never answer hold back no picture of another host,
// however many pictures wait for them; each is sent no more than its share of requests, even when
// the pages name it in two ways.
TEST_F(ImageLoaderTest, DeadPictureHostsHoldBackNoOtherHost)
{
    struct Case {
        const char* name;
        int hosts;
        int picturesEach;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "two dead hosts, two pictures each", 2, 2, { "127.0.0.1" } },
        { "two dead hosts, four pictures each asked for first", 2, 4, { "127.0.0.1" } },
        { "one dead host as 127.0.0.1 and as localhost, four pictures each", 1, 4, { "127.0.0.1", "localhost" } },
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        std::vector<std::unique_ptr<SilentPort>> dead;
        int asked = 0;
        int failed = 0;
        const int sentBefore = loader.networkLoads();
        for (int host = 0; host < c.hosts; ++host) {
            dead.push_back(std::make_unique<SilentPort>());
            const std::string port = dead.back()->url().substr(dead.back()->url().rfind(':'));
            for (const auto& name : c.names)
                for (int i = 0; i < c.picturesEach; ++i, ++asked)
                    loader.loadImage("http://" + name + port + "/picture-" + std::to_string(i) + ".png",
                                     [&](std::shared_ptr<ui::Image> image, const std::string&, bool) {
                                         EXPECT_FALSE(image);
                                         ++failed;
                                     });
        }
        auto placeholder = ui::Image::placeholder("banner");
        auto view = std::make_shared<ui::ImageView>();
        loader.setImage(view, server->url("/good-" + std::to_string(round) + ".png"), placeholder);
        EXPECT_TRUE(loop.runUntil([&] { return view->image() != placeholder; }, 10));
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(loader.networkLoads() - sentBefore, c.hosts * ImageLoader::maxPerHost + 1);
        // The dead hosts go away: their connections are reset, the pictures still waiting are
        // refused, and every one of them fails.
        dead.clear();
        EXPECT_TRUE(loop.settle(10));
        EXPECT_EQ(failed, asked);
    }
}

// Hosts that send a reply's first byte and then nothing hold back no picture whose host is
// sending for more than a few seconds, whichever way they take every place in work; a picture in
// the disk cache waits for none of them. Their pictures fail when they go, and nothing stays
// taken.
TEST_F(ImageLoaderTest, HostsThatStallAfterTheirFirstByteHoldBackNoPictureForLong)
{
    struct Case {
        const char* name;
        int hosts;
        int picturesEach;
        bool onDisk;
    };
    const Case cases[] = {
        { "two hosts that stall, two pictures each", 2, 2, false },
        { "three hosts that stall, one picture each", 3, 1, false },
        { "two hosts that stall, two pictures each; the good picture on the disk", 2, 2, true },
        { "three hosts that stall, one picture each; the good picture on the disk", 3, 1, true },
    };
    const auto picture = ui::Image::fromRGBA(12, 8, std::vector<uint8_t>(12 * 8 * 4, 90))->pngData();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string good = server->url("/good-" + std::to_string(++round) + ".png");
        if (c.onDisk) {
            loader.loadImage(good, [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
            ASSERT_TRUE(loop.settle(10));
            loader.clearMemory();
        }
        std::vector<std::unique_ptr<StallingPort>> stalling;
        int asked = 0;
        int failed = 0;
        for (int host = 0; host < c.hosts; ++host) {
            stalling.push_back(std::make_unique<StallingPort>(picture));
            for (int i = 0; i < c.picturesEach; ++i, ++asked)
                loader.loadImage(stalling.back()->url("/picture-" + std::to_string(i) + ".png"),
                                 [&](std::shared_ptr<ui::Image> image, const std::string&, bool) {
                                     EXPECT_FALSE(image);
                                     ++failed;
                                 });
        }
        ASSERT_TRUE(loop.runUntil([&] { return loader.placesTaken() == ImageLoader::maxInWork; }, 10));

        auto placeholder = ui::Image::placeholder("banner");
        auto view = std::make_shared<ui::ImageView>();
        loader.setImage(view, good, placeholder);
        const double askedAt = loop.now();
        if (!c.onDisk) {
            // The stalled replies give their places up within two looks.
            loop.advance(2 * ImageLoader::stallSeconds + 0.1);
        }
        EXPECT_TRUE(loop.runUntil([&] { return view->image() != placeholder; }, 10));
        EXPECT_LE(loop.now() - askedAt, 2 * ImageLoader::stallSeconds + 0.1);
        EXPECT_EQ(failed, 0);

        stalling.clear();
        EXPECT_TRUE(loop.settle(10));
        EXPECT_EQ(failed, asked);
        EXPECT_EQ(loader.placesTaken(), 0);
        EXPECT_EQ(loader.parkedBytes(), 0u);
    }
}

// A picture whose reply ran out of time while it waited for a place in work (every place held by
// replies that stalled, the clock standing still) is asked for again, and shown once places are
// free, while its view still shows it; not once the view was asked for no picture, or is gone.
TEST_F(ImageLoaderTest, APictureThatRanOutWhileItWaitedForAPlaceIsAskedForAgainWhileShown)
{
    struct Case {
        const char* name;
        bool forgotten;
        bool gone;
        int requests;
    };
    const Case cases[] = {
        { "the view still shows it", false, false, 2 },
        { "the view was asked for no picture", true, false, 1 },
        { "the view is gone", false, true, 1 },
    };
    auto& client = http::HttpClient::shared();
    const double savedTimeout = client.timeout();
    const auto picture = ui::Image::fromRGBA(12, 8, std::vector<uint8_t>(12 * 8 * 4, 90))->pngData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<StallingPort>> stalling;
        auto stall = [&] {
            stalling.push_back(std::make_unique<StallingPort>(picture));
            loader.loadImage(stalling.back()->url("/stalls.png"), [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
        };
        client.setTimeout(30);
        stall();
        stall();
        ASSERT_TRUE(loop.runUntil([&] { return loader.placesTaken() == 2; }, 10));
        // The late host is asked while a place is free, with a short time; a third reply takes the
        // place before it answers.
        client.setTimeout(2);
        StallingPort late(picture, 1, true);
        auto placeholder = ui::Image::placeholder("banner");
        auto view = std::make_shared<ui::ImageView>();
        loader.setImage(view, late.url("/late.png"), placeholder);
        ASSERT_TRUE(loop.runUntil([&] { return late.requests.load() == 1; }, 10));
        client.setTimeout(30);
        stall();
        ASSERT_TRUE(loop.runUntil([&] { return loader.placesTaken() == 3; }, 10));
        late.open();
        ASSERT_TRUE(loop.runUntil([&] { return late.stalled.load() == 1; }, 10));
        if (c.forgotten)
            loader.cancel(*view);
        if (c.gone)
            view.reset();

        // Its time runs out while it waits; then the stalled hosts go, giving their places back.
        ASSERT_TRUE(loop.runUntil([&] { return late.dropped.load() == 1; }, 10));
        EXPECT_EQ(loader.placesTaken(), 3);
        stalling.clear();
        EXPECT_TRUE(loop.settle(10));
        EXPECT_EQ(late.requests.load(), c.requests);
        if (!c.gone) {
            EXPECT_EQ(view->image() != placeholder, !c.forgotten);
        }
        EXPECT_EQ(loader.placesTaken(), 0);
    }
    client.setTimeout(savedTimeout);
}

// A host that sent a picture whole and waits before it closes gives its place up like any that
// stopped sending; when it closes while every place is taken, the picture waits for a place, and
// is shown once one is free.
TEST_F(ImageLoaderTest, APictureWhoseHostLingersBeforeClosingIsShownOnceAPlaceIsFree)
{
    const auto picture = ui::Image::fromRGBA(12, 8, std::vector<uint8_t>(12 * 8 * 4, 90))->pngData();
    StallingPort lingering(picture, 0, false, StallingPort::Mode::Lingers);
    auto placeholder = ui::Image::placeholder("banner");
    auto view = std::make_shared<ui::ImageView>();
    loader.setImage(view, lingering.url("/lingers.png"), placeholder);
    ASSERT_TRUE(loop.runUntil([&] { return lingering.answered.load() == 1 && loader.placesTaken() == 1; }, 10));
    loop.advance(2 * ImageLoader::stallSeconds + 0.1);
    EXPECT_EQ(loader.placesTaken(), 0);
    EXPECT_EQ(loader.parkedBytes(), picture.size());

    std::vector<std::unique_ptr<StallingPort>> stalling;
    for (int i = 0; i < ImageLoader::maxInWork; ++i) {
        stalling.push_back(std::make_unique<StallingPort>(picture));
        loader.loadImage(stalling.back()->url("/stalls.png"), [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
    }
    ASSERT_TRUE(loop.runUntil([&] { return loader.placesTaken() == ImageLoader::maxInWork; }, 10));
    // Its reply ends; only the stalled ones are out.
    lingering.close();
    ASSERT_TRUE(loop.runUntil([&] { return loop.outstandingWork() == ImageLoader::maxInWork; }, 10));
    EXPECT_EQ(view->image(), placeholder);

    loop.advance(2 * ImageLoader::stallSeconds + 0.1);
    EXPECT_TRUE(loop.runUntil([&] { return view->image() != placeholder; }, 10));
    stalling.clear();
    EXPECT_TRUE(loop.settle(10));
    EXPECT_EQ(loader.placesTaken(), 0);
    EXPECT_EQ(loader.parkedBytes(), 0u);
}
