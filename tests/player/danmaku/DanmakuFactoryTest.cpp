/*
 * Checks how DanmakuFactory turns comment records into models. Each p string splits on commas into
 * a time in milliseconds, a type, a size flag, a colour and at least one more field, and m is the
 * text. The tables pin down each field: decimal prefixes only, integers that saturate, type as a
 * remainder by 3, rejection of non-finite times and of short records, colour digits read without
 * clamping, and text bounded by characters. The last test checks that DanmakuList::prepare keeps
 * every record's text and its order through its time sort.
 */
#include "DanmakuTestSupport.h"

#include "player/danmaku/DanmakuFBModel.h"
#include "player/danmaku/DanmakuFTModel.h"
#include "player/danmaku/DanmakuLRModel.h"
#include "player/danmaku/DanmakuSource.h"

#include <gtest/gtest.h>

#include <optional>

using namespace danmakutest;

namespace {

// Expected fields of a built model. type is the kind after the remainder by 3, time is in seconds,
// and textSize is 14 or the large size.
struct Built {
    unsigned type;
    float time;
    float textSize;
    std::string color;   // rrggbb of the clamped colour, enough to tell the cases apart
};

// A record and its outcome, where nullopt means the factory must return no model.
struct FactoryCase {
    const char* p;
    const char* m;
    std::optional<Built> expected;
};

DanmakuConfiguration distinctSizes()
{
    // The 5.25 duration reappears as every model's duration in the table test.
    auto c = playerConfiguration(5.25);
    c.largeFontSize = 20;   // so that the size flag shows
    return c;
}

class FactoryTable : public testing::TestWithParam<FactoryCase> { };

TEST_P(FactoryTable, BuildsTheModelTheRecordDescribes)
{
    const auto& tc = GetParam();
    auto configuration = distinctSizes();
    auto model = DanmakuFactory::createDanmakuWithDanmakuSource(DanmakuSource::createWithP(tc.p, tc.m), configuration);
    if (!tc.expected) {
        EXPECT_EQ(model, nullptr) << tc.p;
        return;
    }
    ASSERT_NE(model, nullptr) << tc.p;
    EXPECT_EQ(model->danmakuType, tc.expected->type) << tc.p;
    EXPECT_FLOAT_EQ(model->time, tc.expected->time) << tc.p;
    EXPECT_EQ(model->textSize, tc.expected->textSize) << tc.p;
    EXPECT_EQ(model->textColor().hex(), tc.expected->color) << tc.p;
    EXPECT_EQ(model->textColor().alpha, 1.0);
    EXPECT_EQ(*model->text, tc.m);
    // A fresh model carries the configuration's duration and is not yet measured, shown or given a
    // label.
    EXPECT_EQ(model->duration, 5.25f);
    EXPECT_EQ(model->remainTime, 0);
    EXPECT_FALSE(model->isShowing);
    EXPECT_FALSE(model->isMeasured);
    EXPECT_EQ(model->label, nullptr);
}

// Worked cases. "1500,4,..." gives 1.5 s and type 4 mod 3 = 1. "-3" gives 0, while "-1" leaves a
// negative remainder and no model. Size flags 1, 3 and +1 pick the large 20; 0, 2, -1 and x keep
// 14. Four fields give nothing, but five empty ones give time 0, type 0 and black. ".5" is 0.5 ms,
// 0.0005 s. Leading spaces and a trailing non-digit tail are skipped.
INSTANTIATE_TEST_SUITE_P(Records, FactoryTable, testing::Values(
    FactoryCase { "1500,0,0,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,4,0,ffffff,7", "hi", Built { 1, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,5,0,ffffff,7", "hi", Built { 2, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,-1,0,ffffff,7", "hi", std::nullopt },
    FactoryCase { "1500,-3,0,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,0,3,ffffff,7", "hi", Built { 0, 1.5f, 20, "ffffff" } },
    FactoryCase { "1500,0,1,ffffff,7", "hi", Built { 0, 1.5f, 20, "ffffff" } },
    FactoryCase { "1500,0,-1,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,0,2,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,0,x,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,0,0,ffffff", "hi", std::nullopt },
    FactoryCase { "1500,0,0,ffffff,7,extra", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,0,0,,", "hi", Built { 0, 1.5f, 14, "000000" } },
    FactoryCase { "abc,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "2500.5,0,0,ffffff,7", "hi", Built { 0, 2500.5f / 1000.0f, 14, "ffffff" } },
    FactoryCase { "  1500xyz,  1,0,ffffff,7", "hi", Built { 1, 1.5f, 14, "ffffff" } },
    FactoryCase { "+1500,+2,+1,ffffff,7", "hi", Built { 2, 1.5f, 20, "ffffff" } },
    FactoryCase { "1.5e3,0,0,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    FactoryCase { ".5,0,0,ffffff,7", "hi", Built { 0, 0.0005f, 14, "ffffff" } },
    FactoryCase { "12500,0,0,ff0000,31", "好", Built { 0, 12.5f, 14, "ff0000" } },
    FactoryCase { "13300,1,1,fe4b83,0111", "我的评论", Built { 1, 13.3f, 20, "fe4b83" } },
    // Saturating integers: the largest value is 1 mod 3, the lowest -2 mod 3.
    FactoryCase { "1500,99999999999999999999,0,ffffff,7", "hi", Built { 1, 1.5f, 14, "ffffff" } },
    FactoryCase { "1500,-99999999999999999999,0,ffffff,7", "hi", std::nullopt },
    // Only decimal numbers: these are "not a number", so 0.
    FactoryCase { "nan,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "inf,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "-infinity,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "0x1p20,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "1500,0x2,0,ffffff,7", "hi", Built { 0, 1.5f, 14, "ffffff" } },
    // A time beyond the float range is not finite: no comment. A tiny one is 0.
    FactoryCase { "1e39,0,0,ffffff,7", "hi", std::nullopt },
    FactoryCase { "-1e400,0,0,ffffff,7", "hi", std::nullopt },
    FactoryCase { "1e-400,0,0,ffffff,7", "hi", Built { 0, 0.0f, 14, "ffffff" } },
    FactoryCase { "", "hi", std::nullopt },
    FactoryCase { "1500,0,0,ffffff,7", "", std::nullopt },
    FactoryCase { ",,,,", "hi", Built { 0, 0.0f, 14, "000000" } }));

// A null p, a null text or a null source each yields no model.
TEST(DanmakuFactory, MissingStringsGiveNothing)
{
    auto configuration = playerConfiguration();
    auto text = std::make_shared<const std::string>("hi");
    auto p = std::make_shared<const std::string>("1500,0,0,ffffff,7");
    EXPECT_EQ(DanmakuFactory::createDanmakuWithDanmakuSource(DanmakuSource::createWithP(nullptr, text), configuration), nullptr);
    EXPECT_EQ(DanmakuFactory::createDanmakuWithDanmakuSource(DanmakuSource::createWithP(p, nullptr), configuration), nullptr);
    EXPECT_EQ(DanmakuFactory::createDanmakuWithDanmakuSource(std::shared_ptr<DanmakuSource>(), configuration), nullptr);
}

// The model points at the record's own text string rather than a copy.
TEST(DanmakuFactory, SharesTheTextOfTheRecord)
{
    auto source = DanmakuSource::createWithP("1500,0,0,ffffff,7", "hi");
    auto model = DanmakuFactory::createDanmakuWithDanmakuSource(source, playerConfiguration());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->text.get(), source->m.get());
}

// Here the type is used as given: 0, 1 and 2 make the three kinds, and 3 or all ones make nothing,
// with no remainder taken.
TEST(DanmakuFactory, TypesMakeTheirKinds)
{
    auto configuration = playerConfiguration(4.55);
    auto lr = DanmakuFactory::createDanmakuWithDanmakuType(0, configuration);
    auto ft = DanmakuFactory::createDanmakuWithDanmakuType(1, configuration);
    auto fb = DanmakuFactory::createDanmakuWithDanmakuType(2, configuration);
    EXPECT_NE(dynamic_cast<DanmakuLRModel*>(lr.get()), nullptr);
    EXPECT_NE(dynamic_cast<DanmakuFTModel*>(ft.get()), nullptr);
    EXPECT_EQ(dynamic_cast<DanmakuFBModel*>(ft.get()), nullptr);
    EXPECT_NE(dynamic_cast<DanmakuFBModel*>(fb.get()), nullptr);
    EXPECT_EQ(fb->danmakuType, 2u);
    EXPECT_EQ(lr->duration, 4.55f);
    EXPECT_EQ(DanmakuFactory::createDanmakuWithDanmakuType(3, configuration), nullptr);
    EXPECT_EQ(DanmakuFactory::createDanmakuWithDanmakuType(~0ull, configuration), nullptr);
}

struct ColorCase {
    const char* text;
    double red, green, blue;
};

class ColorTable : public testing::TestWithParam<ColorCase> { };

// Each colour channel is two characters through intWithC1. A leading '#' is skipped, fewer than
// six characters give black, and characters past six are ignored.
TEST_P(ColorTable, ReadsSixDigitsWithoutClamping)
{
    const auto& tc = GetParam();
    ui::Color color = DanmakuFactory::colorWithHexStr(tc.text);
    EXPECT_DOUBLE_EQ(color.red, tc.red) << tc.text;
    EXPECT_DOUBLE_EQ(color.green, tc.green) << tc.text;
    EXPECT_DOUBLE_EQ(color.blue, tc.blue) << tc.text;
    EXPECT_EQ(color.alpha, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Colours, ColorTable, testing::Values(
    ColorCase { "fe4b83", 254 / 255.0, 75 / 255.0, 131 / 255.0 },
    ColorCase { "#FE4B83", 254 / 255.0, 75 / 255.0, 131 / 255.0 },
    ColorCase { "fe4b83ff", 254 / 255.0, 75 / 255.0, 131 / 255.0 },
    ColorCase { "12345", 0, 0, 0 },
    ColorCase { "#12345", 0, 0, 0 },
    ColorCase { "", 0, 0, 0 },
    ColorCase { "zz0000", 595 / 255.0, 0, 0 },
    ColorCase { "ZZzzZZ", 595 / 255.0, 595 / 255.0, 595 / 255.0 },
    ColorCase { "#-!0000", 0, 0, 0 },
    // A character counts as one, whatever its bytes; its value comes from the low byte of its
    // 16-bit unit: "é" (e9) is no digit, "ı" (U+0131) reads as "1".
    ColorCase { "é00000", 0, 0, 0 },
    ColorCase { "ı10000", 17 / 255.0, 0, 0 },
    ColorCase { "#é1", 0, 0, 0 }));

// Digits read 0 to 9, and letters of either case read 10 to 35. Anything else reads 0, including
// '#', a space, the negative -23 and 127.
TEST(DanmakuFactory, CharacterValues)
{
    struct { std::int8_t c; std::int32_t value; } cases[] = {
        { '0', 0 }, { '9', 9 }, { 'a', 10 }, { 'f', 15 }, { 'z', 35 }, { 'A', 10 }, { 'Z', 35 },
        { '#', 0 }, { ' ', 0 }, { -23, 0 }, { 127, 0 },
    };
    for (auto tc : cases)
        EXPECT_EQ(DanmakuFactory::intWithChar(tc.c), tc.value) << int(tc.c);
    // intWithC1 is 16 x first + second: 'f','e' gives 15 x 16 + 14 = 254, and 'z','z' gives 35 x
    // 16 + 35 = 595, with no clamp.
    EXPECT_EQ(DanmakuFactory::intWithC1('f', 'e'), 254);
    EXPECT_EQ(DanmakuFactory::intWithC1('z', 'z'), 595);
}

// Both parsers skip leading whitespace and take an optional sign and decimal digits. The float one
// also takes a fraction and a complete exponent, so "1e" and "1e+" read 1. Hex, nan and inf read
// 0. The integer saturates at INT64_MAX, as with 2^63.
TEST(DanmakuFactory, NumericPrefixes)
{
    struct { const char* text; std::int64_t integer; float real; } cases[] = {
        { "42", 42, 42 }, { "  -7abc", -7, -7 }, { "\t+3", 3, 3 }, { "abc", 0, 0 }, { "", 0, 0 },
        { "-", 0, 0 }, { "12.75", 12, 12.75f }, { "1e2", 1, 100 }, { "1e", 1, 1 }, { "1e+", 1, 1 },
        { "5.", 5, 5 }, { ".", 0, 0 }, { "0x10", 0, 0 }, { "nan", 0, 0 }, { "INF", 0, 0 },
        { "9223372036854775807", INT64_MAX, 9223372036854775807.0f },
        { "-9223372036854775808", INT64_MIN, -9223372036854775808.0f },
        { "9223372036854775808", INT64_MAX, 9223372036854775808.0f },
    };
    for (auto tc : cases) {
        EXPECT_EQ(DanmakuFactory::integerPrefix(tc.text), tc.integer) << tc.text;
        EXPECT_FLOAT_EQ(DanmakuFactory::floatPrefix(tc.text), tc.real) << tc.text;
    }
}

}

TEST(DanmakuFactory, BoundsTheTextAtACharacterBoundaryBeforeAnythingMeasuresIt)
{
    // The bound counts characters, not bytes. The limit of three-byte "哈" is kept whole, and a
    // four-byte emoji after "x" is dropped so that limit characters remain.
    const size_t limit = DanmakuFactory::maxTextCharacters;
    auto repeat = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        { repeat("a", limit), repeat("a", limit) },
        { repeat("a", limit + 1), repeat("a", limit) },
        { repeat("哈", limit), repeat("哈", limit) },            // 900 bytes, 300 characters: kept
        { repeat("哈", 100000), repeat("哈", limit) },
        { "x" + repeat("😀", limit), "x" + repeat("😀", limit - 1) },
    };
    for (const auto& c : cases) {
        // Records of type 0 and type 1 are both bounded.
        for (const char* p : { "1500,0,0,ffffff,7", "1500,1,0,ffffff,7" }) {
            auto model = DanmakuFactory::createDanmakuWithDanmakuSource(DanmakuSource::createWithP(p, c.text), playerConfiguration());
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(*model->text, c.expected) << c.text.size() << " bytes";
        }
    }
    // Every list built from records goes through the same bound.
    std::vector<std::shared_ptr<DanmakuSource>> sources { DanmakuSource::createWithP("1500,0,0,ffffff,7", repeat("長", 50000)) };
    auto configuration = playerConfiguration();
    auto list = DanmakuList::prepare(sources, configuration);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(*(*list)[0]->text, repeat("長", limit));
}

// Texts are bounded while the records are read, in their order, and the models are built later
// in time order: every model must still carry its own record's text (the record's own string
// when it is short), and records of one time keep their order.
TEST(DanmakuFactory, APreparedListKeepsEachRecordsTextThroughTheSort)
{
    const size_t limit = DanmakuFactory::maxTextCharacters;
    const size_t count = 5000;
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (size_t i = 0; i < count; ++i) {
        // Times run backwards, three records to a time, so the sort moves every record.
        const size_t ms = (count - i) / 3 * 7;
        // Each text begins with its index and ';' so stoul can recover the record. Every seventh
        // text runs past the limit by 0 to 4 characters.
        std::string text = std::to_string(i) + ";";
        if (i % 7 == 0)
            text += std::string(limit + i % 5, 'x');
        sources.push_back(DanmakuSource::createWithP(std::to_string(ms) + ",0,0,ffffff," + std::to_string(i), text));
    }
    // This record has only four fields and is dropped, which keeps the list size at count.
    sources.push_back(DanmakuSource::createWithP("12,0,0,ffffff", "too few fields"));
    auto configuration = playerConfiguration();
    auto list = DanmakuList::prepare(sources, configuration);
    ASSERT_EQ(list->size(), count);
    size_t previous = 0;
    for (size_t k = 0; k < list->size(); ++k) {
        const auto& model = *(*list)[k];
        const size_t record = std::stoul(*model.text);
        ASSERT_LT(record, count);
        const auto& source = *sources[record];
        // The time is the record's milliseconds over 1000, computed as float.
        EXPECT_EQ(model.time, static_cast<float>((count - record) / 3 * 7) / 1000.0f) << record;
        if (source.m->size() <= limit)
            EXPECT_EQ(model.text.get(), source.m.get()) << record;
        else
            EXPECT_EQ(*model.text, source.m->substr(0, limit)) << record;
        // Equal times must keep ascending record indices, which shows the sort preserves the order
        // of records sharing a time.
        if (k > 0 && (*list)[k - 1]->time == model.time) {
            EXPECT_LT(previous, record);
        }
        previous = record;
    }
}
