#include "net/FixedDate.h"

#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const char* const serverLocale = fnd::DateFormatter::fixedLocale;

std::optional<double> icuParse(const std::string& text)
{
    return fnd::DateFormatter("dd MMM yyyy HH:mm:ss", serverLocale, "UTC").parse(text);
}

std::string icuFormat(const std::string& pattern, double seconds)
{
    return fnd::DateFormatter(pattern, serverLocale, "UTC").format(seconds);
}

// What the arithmetic takes it reads as the locale-aware parser does; what it leaves, it leaves
// whole (nullopt), whatever the other parser makes of it.
TEST(FixedDateTest, HeaderDatesItTakesReadAsTheLocaleAwareParserReadsThem)
{
    struct Case {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        { "06 Nov 1994 08:49:37", true },
        { "01 Jan 1970 00:00:00", true },
        { "31 Dec 1969 23:59:59", true },
        { "29 Feb 2024 12:00:00", true },
        { "31 Dec 9999 23:59:59", true },
        { "01 Jan 1600 00:00:00", true },
        { "15 Oct 1582 00:00:00", false },   // the calendar's switch: left to the full parser
        { "29 Feb 2023 12:00:00", false },
        { "31 Apr 2024 12:00:00", false },
        { "00 Jan 2024 12:00:00", false },
        { "06 Nov 1994 24:00:00", false },
        { "06 Nov 1994 23:60:00", false },
        { "06 Nov 1994 23:59:60", false },
        { "06 nov 1994 08:49:37", false },
        { "06 NOV 1994 08:49:37", false },
        { "6 Nov 1994 08:49:37", false },
        { "06 Nov 94 08:49:37", false },
        { "06 Nov 1994 8:49:37", false },
        { "06 Nov 1994 08:49:37 ", false },
        { "06-Nov-1994 08:49:37", false },
        { "06 Nov +994 08:49:37", false },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto fast = FixedDate::parseHeaderDate(c.text);
        EXPECT_EQ(fast.has_value(), c.taken);
        if (fast) {
            EXPECT_EQ(fast, icuParse(c.text));
        }
    }
}

TEST(FixedDateTest, DigitPatternsWriteWhatTheLocaleAwareFormatterWrites)
{
    std::mt19937_64 random(20261215);
    // 1600 to 9999, whole and fractional seconds, negative ones included.
    std::uniform_real_distribution<double> seconds(-11676096000.0, 253402300799.0);
    const char* const patterns[] = { "yyyyMMdd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "HH:mm:ss", "dd/MM/yyyy", "yyyy.MM" };
    for (int i = 0; i < 2000; ++i) {
        double at = seconds(random);
        if (i % 2)
            at = std::floor(at);
        for (const char* pattern : patterns) {
            SCOPED_TRACE(std::string(pattern) + " " + std::to_string(at));
            auto fast = FixedDate::formatDigits(pattern, at);
            ASSERT_TRUE(fast);
            EXPECT_EQ(*fast, icuFormat(pattern, at));
        }
    }
}

TEST(FixedDateTest, OtherPatternsAndYearsAreLeftToTheFullFormatter)
{
    const double someDay = 784111777;   // 1994-11-06 08:49:37 UTC
    for (const char* pattern : { "yyMMdd", "yyyyyMMdd", "yyyyMMMdd", "yyyyMd", "yyyy-MM-dd'T'HH", "EEE", "hh:mm a", "yyyy年MM月" })
        EXPECT_FALSE(FixedDate::formatDigits(pattern, someDay)) << pattern;
    EXPECT_FALSE(FixedDate::formatDigits("yyyyMMdd", -12000000000.0));   // 1589
    EXPECT_FALSE(FixedDate::formatDigits("yyyyMMdd", 253402300800.0));   // 10000
    EXPECT_FALSE(FixedDate::formatDigits("yyyyMMdd", std::nan("")));
    EXPECT_FALSE(FixedDate::formatDigits("yyyyMMdd", 1e300));
    EXPECT_EQ(FixedDate::formatDigits("", someDay), "");
}

}
