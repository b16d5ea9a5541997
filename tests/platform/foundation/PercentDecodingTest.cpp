#include "platform/foundation/PercentDecoding.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char* text;
    bool plusAsBlank;
    const char* expected;
};

TEST(PercentDecodingTest, UndoesEscapesAndKeepsBrokenOnes)
{
    const DecodeCase cases[] = {
        { "a%20b", false, "a b" },
        { "%E5%BC%A0%e5%b0%8f", false, "张小" },
        { "a+b", false, "a+b" },
        { "a+b", true, "a b" },
        { "%2B", true, "+" },
        { "100%", false, "100%" },
        { "%4", false, "%4" },
        { "%zz%41", false, "%zzA" },
        { "%%41", false, "%A" },
        { "", false, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::percentDecode(c.text, c.plusAsBlank), c.expected) << c.text;
}

TEST(PercentDecodingTest, HexDigitsOfEitherCase)
{
    EXPECT_EQ(fnd::hexDigitValue('0'), 0);
    EXPECT_EQ(fnd::hexDigitValue('9'), 9);
    EXPECT_EQ(fnd::hexDigitValue('a'), 10);
    EXPECT_EQ(fnd::hexDigitValue('F'), 15);
    EXPECT_EQ(fnd::hexDigitValue('g'), -1);
    EXPECT_EQ(fnd::hexDigitValue('/'), -1);
}

}
