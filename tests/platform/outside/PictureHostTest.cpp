#include "platform/outside/PictureHost.h"

#include <gtest/gtest.h>

using outside::PictureHost;

// One server is one host however a URL spells it; different servers stay apart.
TEST(PictureHost, OneServerIsOneHostHoweverTheUrlSpellsIt)
{
    struct Case {
        const char* url;
        const char* host;
    };
    const Case cases[] = {
        { "http://127.0.0.1:8080/a.png", "127.0.0.1:8080" },
        { "http://localhost:8080/b.png?size=2", "127.0.0.1:8080" },
        { "HTTP://LocalHost.:8080#top", "127.0.0.1:8080" },
        { "http://images.localhost:8080/", "127.0.0.1:8080" },
        { "http://127.1:8080/", "127.0.0.1:8080" },
        { "http://0x7f.0.0.1:8080/", "127.0.0.1:8080" },
        { "http://[::ffff:127.0.0.1]:8080/", "127.0.0.1:8080" },
        { "http://someone:secret@127.0.0.1:08080/", "127.0.0.1:8080" },
        { "http://[::1]:8080/", "[::1]:8080" },
        { "http://[0:0::1]:8080/", "[::1]:8080" },
        { "http://Example.COM/a.png", "example.com:80" },
        { "https://example.com/a.png", "example.com:443" },
        { "http://example.com:443/a.png", "example.com:443" },
        { "http://10.0.0.1/a.png", "10.0.0.1:80" },
        { "http:///a.png", "" },
        { "no scheme", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureHost::of(c.url), c.host) << c.url;
}
