#include "platform/ui/PlainTextWidths.h"
#include "platform/ui/TextMetrics.h"

#include <pango/pangocairo.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace ui;

namespace {

// The width the layout gives a text on one line.
double layoutWidth(const std::string& text, const Font& font)
{
    return TextMetrics::measure(text, font, { 0, 0 }, LineBreakMode::Clip, 1).width;
}

// Texts of the characters people write in comments and labels, kerned Latin pairs, digits and
// punctuation among them, and of characters only the layout handles.
std::vector<std::string> sampleTexts()
{
    std::vector<std::string> texts = {
        "哈哈哈", "主播好厉害", "前方高能！！！", "awsl", "666", "好看。。。", "AVATAR", "Toyota", "WAVE",
        "LT-1000", "ffi fl", "「引用」、《书名》", "１２３ＡＢＣ", "あいうえおアイウエオ", "¥100", "C++20",
        "666哈哈", "哈哈666", "awsl666", "666awsl", "(666)", "「666」好", "123", "ー", "カード", "2333", "9.9",
        "a b", "a\tb", "第一行\n第二行", "😀好", "é", "e\u0301", "한국어", "مرحبا", "a\u200db", "",
    };
    static const char* const pieces[] = { "哈", "主播", "厉害", "666", "awsl", "A", "V", "T", "o", "W", "a", "y",
                                          "。", "，", "！", "？", "、", "「", "」", "（", "）", ".", ",", "!",
                                          "-", "1", "0", "あ", "ア", "ー", "％", "¥", "$", "@", "#", "~" };
    std::mt19937 random(17);
    std::uniform_int_distribution<int> count(1, 10);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    for (int i = 0; i < 1500; ++i) {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        texts.push_back(text);
    }
    return texts;
}

}

TEST(PlainTextWidthsTest, SingleLinesMeasureAsTheLayoutDoes)
{
    const auto texts = sampleTexts();
    for (const Font& font : { Font::system(14), Font::system(17), Font::boldSystem(17) }) {
        TextMetrics::forgetMeasuredSizes();
        for (const auto& text : texts)
            ASSERT_EQ(TextMetrics::singleLineWidth(text, font), layoutWidth(text, font)) << text << " " << font.size;
        // Again with what the first pass learnt about each character.
        for (const auto& text : texts)
            ASSERT_EQ(TextMetrics::singleLineWidth(text, font), layoutWidth(text, font)) << text << " " << font.size;
    }
}

// The quick width is the width whenever there is one: for texts of glyph advances alone from
// the start, for texts the layout handles once they have been laid out (the sizes it keeps), and
// never for those that are shaped without the layout.
TEST(PlainTextWidthsTest, AQuickWidthIsTheWidthAndComesWithoutShapingOrLayout)
{
    enum class Quick { AtOnce, OnceLaidOut, Never };
    const Font font = Font::system(14);
    struct {
        const char* text;
        Quick quick;
    } cases[] = {
        { "中文", Quick::AtOnce },       { "主播加油666", Quick::AtOnce }, { "", Quick::AtOnce },
        { "AVATAR", Quick::Never },      { "awsl", Quick::Never },         { "a b", Quick::OnceLaidOut },
        { "😀好", Quick::OnceLaidOut },
    };
    TextMetrics::forgetMeasuredSizes();
    for (const auto& tc : cases) {
        const std::string text = tc.text;
        auto before = TextMetrics::quickSingleLineWidth(text, font);
        EXPECT_EQ(before.has_value(), tc.quick == Quick::AtOnce) << text;
        const double width = TextMetrics::singleLineWidth(text, font);
        if (before) {
            EXPECT_EQ(*before, width) << text;
        }
        auto after = TextMetrics::quickSingleLineWidth(text, font);
        EXPECT_EQ(after.has_value(), tc.quick != Quick::Never) << text;
        if (after) {
            EXPECT_EQ(*after, width) << text;
        }
    }
}

TEST(PlainTextWidthsTest, OnlyPlainTextsAreTakenAndTheyAgreeWithTheLayout)
{
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, TextMetrics::family);
    pango_font_description_set_absolute_size(description, 14 * PANGO_SCALE);
    {
        PlainTextWidths widths(context, description);
        const Font font = Font::system(14);
        struct {
            const char* text;
            bool plain;
        } cases[] = {
            { "中文", true },          { "主播加油666", true },   { "好看。。。", true },   { "AVATAR", true },
            { "666", true },           { "awsl666", true },      { "2333！", true },      { "カー", true },
            { "「书名」！", true },    { "a b", false },         { "a\tb", false },       { "一\n二", false },
            { "😀", false },           { "é", false },           { "e\u0301", false },    { "한", false },
            { "مرحبا", false },        { "a\u200db", false },    { "", false },          { "\xff\xfe", false },
        };
        for (const auto& tc : cases) {
            auto width = widths.width(tc.text);
            EXPECT_EQ(width.has_value(), tc.plain) << tc.text;
            if (width) {
                EXPECT_EQ(*width, layoutWidth(tc.text, font)) << tc.text;
            }
        }
        // What it learnt is forgotten on request; the answers stay the same.
        widths.forget();
        EXPECT_EQ(widths.width("中文"), layoutWidth("中文", font));
        widths.disable();
        EXPECT_FALSE(widths.width("中文"));
    }
    pango_font_description_free(description);
    g_object_unref(context);
    g_object_unref(fontMap);
}
