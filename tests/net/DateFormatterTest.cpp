#include "platform/foundation/DateFormatter.h"

#include "net/DeviceZone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using fnd::DateFormatter;

namespace {

// 1994-11-06 08:49:37 UTC
constexpr double sample = 784111777;

TEST(DateFormatter, FormatsInTheGivenZoneAndLocale)
{
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US", "UTC").format(sample), "1994-11-06 08:49:37");
    EXPECT_EQ(DateFormatter("yyyyMMdd HH:mm", "en_US", "Asia/Shanghai").format(sample), "19941106 16:49");
    EXPECT_EQ(DateFormatter("dd MMM yyyy", "en_US", "UTC").format(sample), "06 Nov 1994");
}

TEST(DateFormatter, EmptyZoneFollowsTheDeviceZone)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm", "en_US");
    {
        DeviceZone zone("America/New_York");
        EXPECT_EQ(formatter.format(sample), "1994-11-06 03:49");
    }
    {
        DeviceZone zone("Asia/Tokyo");
        EXPECT_EQ(formatter.format(sample), "1994-11-06 17:49");
    }
    // From the environment alone, as a process started under TZ would see it.
    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(formatter.format(sample), "1994-11-06 17:49");
    ::setenv("TZ", "UTC", 1);
    EXPECT_EQ(formatter.format(sample), "1994-11-06 08:49");
}

TEST(DateFormatter, EmptyLocaleFollowsTheDeviceLocale)
{
    DateFormatter formatter("MMM d", "", "UTC");
    fnd::DateFormatter::setDeviceLocale("zh_CN");
    EXPECT_EQ(formatter.format(sample), "11月 6");
    fnd::DateFormatter::setDeviceLocale("en_US");
    EXPECT_EQ(formatter.format(sample), "Nov 6");
    fnd::DateFormatter::setDeviceLocale("");
}

TEST(DateFormatter, ParsesWholeTextOnly)
{
    DateFormatter formatter("dd MMM yyyy HH:mm:ss", "en_US", "UTC");
    EXPECT_EQ(formatter.parse("06 Nov 1994 08:49:37"), sample);
    for (const char* bad : { "", "06 Nov 1994", "06 Nov 1994 08:49:37 GMT", "06 Foo 1994 08:49:37",
                             "32 Nov 1994 08:49:37", "06 Nov 1994 25:49:37" })
        EXPECT_FALSE(formatter.parse(bad)) << '"' << bad << '"';
}

// Formatters are kept per thread: threads formatting at once, and more patterns than are kept,
// still each give their own result.
TEST(DateFormatter, KeptFormattersStayCorrectAcrossThreadsAndManyPatterns)
{
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 200; ++i) {
                double day = sample + 86400.0 * (t * 200 + i);
                std::string text = DateFormatter("yyyyMMdd", "en_US", "UTC").format(day);
                if (DateFormatter("yyyyMMdd", "en_US", "UTC").parse(text) != std::floor(day / 86400) * 86400)
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);

    for (int n = 0; n < 80; ++n) {
        std::string pattern = "'" + std::to_string(n) + "' mm";
        EXPECT_EQ(DateFormatter(pattern, "en_US", "UTC").format(sample), std::to_string(n) + " 49");
    }
}

TEST(DateFormatter, WallNowCanBePinned)
{
    DateFormatter::setWallNowOverride(sample);
    EXPECT_EQ(DateFormatter::wallNow(), sample);
    DateFormatter::setWallNowOverride(std::nullopt);
    EXPECT_GT(DateFormatter::wallNow(), 1.7e9);
}

}
