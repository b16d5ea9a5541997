#include "common/StringAddition.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Check {
    const char* text;
    bool expected;
};

}

TEST(StringAddition, ByteLengthCountsIdeographsTwice)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        { "", 0 },
        { "abc", 3 },
        { "中文", 4 },
        { "a中b", 4 },
        { "，。", 2 },       // full-width punctuation is outside the ideograph block
        { "😀", 2 },         // two UTF-16 units, one each
        { "\u9fff\u4e00", 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByteOfLenght(c.text), c.expected) << c.text;
}

TEST(StringAddition, IncludeIsCaseSensitive)
{
    struct Case {
        const char* text;
        const char* other;
        bool expected;
    } cases[] = {
        { "10.50", ".", true },
        { "hello world", "world", true },
        { "Hello", "hello", false },
        { "abc", "", false },
        { "", "a", false },
        { "主播申请", "申请", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringIsIncludeString(c.text, c.other), c.expected) << c.text << " / " << c.other;
}

TEST(StringAddition, PhoneNumbers)
{
    const Check cases[] = {
        { "13800138000", true },   // 13x
        { "15912345678", true },   // 159
        { "15312345678", true },   // 153
        { "18312345678", true },   // 183 only in the second form
        { "18012345678", true },   // 180
        { "13491234567", true },   // 1349
        { "18412345678", true },   // 184 only in the last form
        { "1841234567", true },    // ten digits, the last form alone allows them
        { "1380013800", false },   // ten digits of another prefix
        { "138001380001", false },
        { "17012345678", false },
        { "14712345678", false },
        { "12345678901", false },
        { "+8613800138000", false },
        { " 13800138000", false },
        { "13800138000 ", false },
        { "1380013800a", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringIsRightPhoneNumberFormat(c.text), c.expected) << c.text;
}

TEST(StringAddition, Email)
{
    const Check cases[] = {
        { "host@vardly.com", true },
        { "a.b_c%d+e-f@mail-1.example.cn", true },
        { "UPPER@EXAMPLE.ORG", true },
        { "a@b.info", true },
        { "a@b.c", false },
        { "a@b.museum", false },
        { "host.vardly.com", false },
        { "@vardly.com", false },
        { "host@vardly.com ", false },
        { "主播@vardly.com", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringIsValidateEmail(c.text), c.expected) << c.text;
}

TEST(StringAddition, Password)
{
    const Check cases[] = {
        { "abcde", false },                   // 5
        { "abc123", true },                   // 6
        { "Abcdefghij0123456789", true },     // 20
        { "Abcdefghij0123456789x", false },   // 21
        { "abc_123", false },
        { "abc 123", false },
        { "密码abc123", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringIsRightPasswordFormat(c.text), c.expected) << c.text;
}

TEST(StringAddition, LettersAndFirstCharacter)
{
    const Check letters[] = {
        { "a", true }, { "Z", true }, { "ab", false }, { "1", false }, { "é", false }, { "", false },
    };
    for (const auto& c : letters)
        EXPECT_EQ(stringIsEnglishLetter(c.text), c.expected) << c.text;

    const Check first[] = {
        { "", false },
        { "abc", true },
        { "Zed1", true },
        { "中国", true },
        { "\u9fa5x", true },
        { "\u9fa6", false },   // past the common block
        { "1a", false },
        { "_a", false },
        { "😀", false },
        { " a", false },
    };
    for (const auto& c : first)
        EXPECT_EQ(stringFirstIsChineseOrLetter(c.text), c.expected) << c.text;
}

TEST(StringAddition, Removal)
{
    struct Case {
        std::string (*operation)(const std::string&);
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        { stringToPurifiedString, "purified", "<a1b2 c3d4>", "a1b2c3d4" },
        { stringToPurifiedString, "purified", "a<>b", "ab" },
        { stringByRemoveDots, "dots", "1.2.3", "123" },
        { stringByRemoveDots, "dots", "...", "" },
        { stringByRemoveSpaces, "spaces", " 138 0013 8000 ", "13800138000" },
        { stringByRemoveSpaces, "spaces", "a\tb", "a\tb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.operation(c.text), c.expected) << c.name << ": " << c.text;
}

TEST(StringAddition, RemoveZero)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        { "12", "12" },
        { "100", "100" },
        { "0.50", "0.5" },
        { "10.500", "10.5" },
        { "10.00", "10" },
        { "10.", "10" },
        { "10.05", "10.05" },
        { ".50", ".5" },
        { "1.2.30", "1.2.30" },   // more than one "." is not a number to tidy
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByRemoveZero(c.text), c.expected) << c.text;
}

TEST(StringAddition, PinYinIsLatinWithoutMarksOrSpaces)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        { "中文", "zhongwen" },
        { "女主播", "nuzhubo" },
        { "Café 7", "Cafe7" },
        { "<主播>", "zhubo" },
        { "abc", "abc" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringChangedFromChineseToPinYin(c.text), c.expected) << c.text;
}

TEST(StringAddition, TextSizes)
{
    const std::string longText = "主播申请需要填写真实姓名、身份证号码和联系方式，审核通过后即可开播。";
    const double line15 = ui::TextMetrics::lineHeight(ui::Font::system(15));

    // Width is measured on one unbounded line, whatever the text's length.
    EXPECT_NEAR(stringSizeWidthWithFontSize(longText, 18, 100),
        ui::TextMetrics::singleLineWidth(longText, ui::Font::system(18)), 0.5);
    EXPECT_GT(stringSizeWidthWithFontSize("知道了", 18, 100), stringSizeWidthWithFontSize("知道了", 9, 100));

    // Height wraps to the width and has no limit.
    double oneLine = stringSizeHeightWithFontSize("短", 15, 300);
    double wrapped = stringSizeHeightWithFontSize(longText, 15, 100);
    EXPECT_NEAR(oneLine, line15, 1.0);
    EXPECT_GT(wrapped, 4 * line15 - 1);
    EXPECT_GT(stringSizeHeightWithFontSize(longText, 15, 60), wrapped) << "narrower is taller";

    double bold = stringSizeHeightWithBoldFontSize(longText, 15, 100);
    EXPECT_GT(bold, 4 * line15 - 1);
    EXPECT_EQ(bold, ui::TextMetrics::measure(longText, ui::Font::boldSystem(15), { 100, 0 }).height);
}

TEST(StringAddition, NumbersAtTheStartOfATextAsThePhoneReadsThem)
{
    struct Case {
        std::string text;
        long long integer;
        double decimal;
    };
    const Case cases[] = {
        { "5", 5, 5 },
        { "1234.5", 1234, 1234.5 },
        { "  -12abc", -12, -12 },
        { "+7", 7, 7 },
        { "0.50", 0, 0.5 },
        { ".5", 0, 0.5 },
        { "1e3", 1, 1000 },
        { "1e", 1, 1 },
        { "abc", 0, 0 },
        { "", 0, 0 },
        { "-", 0, 0 },
        { "0x1A", 0, 0 },
        { "inf", 0, 0 },
        { "99999999999999999999", std::numeric_limits<long long>::max(), 1e20 },
        { "-99999999999999999999", std::numeric_limits<long long>::min(), -1e20 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringIntegerValue(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(stringDoubleValue(c.text), c.decimal) << c.text;
    }
}
