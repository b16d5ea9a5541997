#include "common/ColorAddition.h"
#include "common/KelTools.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

TEST(KelTools, FileSizes)
{
    struct Case {
        int64_t bytes;
        const char* expected;
    } cases[] = {
        { 0, "0B" },
        { 1023, "1023B" },
        { 1024, "1K" },
        { 10 * 1024, "10K" },
        { 1048576, "1.0M" },
        { 5242880, "5.0M" },
        { 5767168, "5.5M" },        // 5.5 MB keeps its fraction
        { 1048063, "1023K" },
        { 1048064, "1.0M" },       // 1023.5K rounds up to 1024K: the next unit
        { 1048575, "1.0M" },
        { 1073689395, "1023.9M" },
        { 1073741823, "1.0G" },
        { 1073741824, "1.0G" },
        { 1610612736, "1.5G" },
        { 5LL * 1073741824, "5.0G" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KelTools::fileSizeWithInterge(c.bytes), c.expected) << c.bytes;
}

class DeviceZone : public ::testing::Test {
protected:
    void TearDown() override { fnd::DateFormatter::setDeviceTimeZone(""); }
};

TEST_F(DeviceZone, CompareDate)
{
    fnd::DateFormatter::setDeviceTimeZone("Asia/Shanghai");
    struct Case {
        const char* first;
        const char* second;
        int expected;
    } cases[] = {
        { "2026-03-01 10:00:00", "2026-03-02 09:00:00", 1 },
        { "2026-03-01 10:00:00", "2026-03-01 10:00:01", 1 },
        { "2026-03-01 10:00:00", "2026-03-01 10:00:00", 0 },
        { "2026-12-31 23:59:59", "2026-01-01 00:00:00", -1 },
        { "2027-01-01 00:00:00", "2026-12-31 23:59:59", -1 },
        { "not a date", "2026-01-01 00:00:00", 0 },
        { "2026-01-01 00:00:00", "", 0 },
        { "2026-01-01", "2026-01-02 00:00:00", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KelTools::compareDate(c.first, c.second), c.expected) << c.first << " vs " << c.second;
}

TEST_F(DeviceZone, TimeTextsFollowTheDeviceZone)
{
    struct Case {
        const char* zone;
        int64_t seconds;
        const char* full;
        const char* brief;
    } cases[] = {
        { "UTC", 0, "1970-01-01 00:00", "01-01 00:00" },
        { "Asia/Shanghai", 0, "1970-01-01 08:00", "01-01 08:00" },
        { "UTC", 1772355600, "2026-03-01 09:00", "03-01 09:00" },
        { "Asia/Shanghai", 1772355600 + 59, "2026-03-01 17:00", "03-01 17:00" },
    };
    for (const auto& c : cases) {
        fnd::DateFormatter::setDeviceTimeZone(c.zone);
        EXPECT_EQ(KelTools::getTimeByDate1(c.seconds), c.full) << c.zone << " " << c.seconds;
        EXPECT_EQ(KelTools::getTimeByDate2(c.seconds), c.brief) << c.zone << " " << c.seconds;
    }
}

TEST(KelTools, TextSizeStaysWithinTheMaximum)
{
    const std::string text = "您的账号已被限制登录，如有疑问请与官方工作人员联系！";
    ui::Font font = ui::Font::system(17);
    ui::Size free = KelTools::strSize(text, { 290, 9000 }, font, ui::LineBreakMode::WordWrap);
    EXPECT_LE(free.width, 290);
    EXPECT_GT(free.height, ui::TextMetrics::lineHeight(font) * 1.5) << "wraps onto several lines";

    double twoLines = ui::TextMetrics::lineHeight(font) * 2 + 1;
    ui::Size limited = KelTools::strSize(text, { 120, twoLines }, font, ui::LineBreakMode::WordWrap);
    EXPECT_LE(limited.height, twoLines);
    EXPECT_LE(limited.width, 120);
    EXPECT_EQ(KelTools::strSize(text, { 120, twoLines }, font, ui::LineBreakMode::Clip), limited)
        << "the line-break mode does not change the size";
}

TEST(ColorAddition, HexPairs)
{
    struct Case {
        const char* hex;
        double alpha;
        int r, g, b;
    } cases[] = {
        { "f14b83", 1.0, 241, 75, 131 },
        { "F14B83", 1.0, 241, 75, 131 },
        { "f0f0f0", 0.5, 240, 240, 240 },
        { "000000", 0.0, 0, 0, 0 },
        { "zz4b83", 1.0, 0, 75, 131 },     // a pair that is not hex counts as 0
        { "f1g483", 1.0, 241, 0, 131 },
        { "f14b", 1.0, 241, 75, 0 },       // short: the missing pair is 0
        { "", 1.0, 0, 0, 0 },
        { "f14b83ff", 1.0, 241, 75, 131 },
    };
    for (const auto& c : cases) {
        ui::Color color = colorWithHexString(c.hex, c.alpha);
        EXPECT_EQ(color, ui::Color::rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0, c.alpha)) << c.hex;
    }
    EXPECT_EQ(colorWithHexString("f14b83"), ui::Color::rgba(241 / 255.0, 75 / 255.0, 131 / 255.0, 1.0));
}

TEST(KelTools, VibrationPlaysTheVibrateSound)
{
    outside::SystemSound::reset();
    KelTools::makePhoneVibrate();
    EXPECT_EQ(outside::SystemSound::played(), std::vector<int> { 4095 });
    outside::SystemSound::reset();
}
