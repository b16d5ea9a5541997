#include "platform/outside/ImageLoaderTest.h"

#include "platform/http/SilentPort.h"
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
