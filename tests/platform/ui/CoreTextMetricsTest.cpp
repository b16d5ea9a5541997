#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include "support/Repeated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <thread>

using namespace ui;

TEST(CoreTextMetricsTest, CjkTextIsMeasuredAndLongerIsWider)
{
    double shortWidth = TextMetrics::singleLineWidth("请检查网络连接", Font::system(17));
    double longWidth = TextMetrics::singleLineWidth("请检查网络连接后重新加载页面", Font::system(17));
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(longWidth, shortWidth);
    // Seven ideographs of 17 pt are about seven ems wide.
    EXPECT_NEAR(shortWidth, 7 * 17, 10);
    EXPECT_GT(TextMetrics::singleLineWidth("Bold", Font::boldSystem(17)),
              TextMetrics::singleLineWidth("Bold", Font::system(17)) - 0.01);
    EXPECT_GT(TextMetrics::lineHeight(Font::system(17)), 17);
}

TEST(CoreTextMetricsTest, WrappingLimitingAndTruncating)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += "网络不给力，请检查网络设置后重试。";
    Font font = Font::system(17);
    Size one = TextMetrics::measure("短", font, { 290, 9000 });
    Size wrapped = TextMetrics::measure(text, font, { 290, 9000 });
    EXPECT_LE(wrapped.width, 290);
    EXPECT_GT(wrapped.height, 3 * one.height);

    auto lines = TextMetrics::lines(text, font, { 290, 9000 });
    EXPECT_GT(lines.size(), 3u);

    Size limited = TextMetrics::measure(text, font, { 290, 9000 }, LineBreakMode::TruncateTail, 1);
    EXPECT_DOUBLE_EQ(limited.height, one.height);
    EXPECT_LE(limited.width, 290);
    auto truncated = TextMetrics::lines(text, font, { 290, 0 }, LineBreakMode::TruncateTail, 1);
    ASSERT_EQ(truncated.size(), 1u);
    EXPECT_NE(truncated[0].find("\u2026"), std::string::npos);

    // A height limit keeps whole lines only, at least one.
    Size twoLines = TextMetrics::measure(text, font, { 290, one.height * 2.5 });
    EXPECT_NEAR(twoLines.height, one.height * 2, 1);
    Size tiny = TextMetrics::measure(text, font, { 290, 1 });
    EXPECT_DOUBLE_EQ(tiny.height, one.height);
}

TEST(CoreTextMetricsTest, LabelShowsOneTruncatedLineByDefault)
{
    auto label = std::make_shared<Label>(Rect(0, 0, 100, 60));
    label->setText("这是一段很长很长的提示文字，超过了标签的宽度");
    auto lines = label->displayedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\u2026"), std::string::npos);
    label->setNumberOfLines(0);
    EXPECT_GT(label->displayedLines().size(), 1u);
    label->setNumberOfLines(1);
    label->sizeToFit();
    EXPECT_GT(label->bounds().width(), 100);

    // Line breaks in the text count against the line limit too.
    label->setText("网络不给力~\n请检查网络设置后重试");
    Size oneLine = label->sizeThatFits({});
    label->setNumberOfLines(0);
    Size twoLines = label->sizeThatFits({ 300, 0 });
    EXPECT_NEAR(twoLines.height, 2 * oneLine.height, 2);
}

TEST(CoreTextMetricsTest, LineSpacingLiesBetweenTheLinesOfALabel)
{
    const std::string text = "网络不给力，请检查网络设置后重试。网络不给力，请检查网络设置后重试。网络不给力，请检查网络设置后重试。";
    const Font font = Font::system(17);
    const double line = TextMetrics::lineHeight(font);
    auto label = std::make_shared<Label>(Rect(0, 0, 200, 0));
    label->setNumberOfLines(0);
    label->setText(text);
    const Size plain = label->sizeThatFits({ 200, 0 });
    const auto lines = static_cast<double>(label->displayedLines().size());
    ASSERT_GE(lines, 3);

    label->setAttributedText(text, {}, 5);
    EXPECT_EQ(label->lineSpacing(), 5);
    EXPECT_NEAR(label->sizeThatFits({ 200, 0 }).height, plain.height + 5 * (lines - 1), 1) << "none after the last line";

    // A box of exactly two spaced lines shows two, the second cut short.
    label->setFrame({ 0, 0, 200, 2 * line + 5 });
    auto shown = label->displayedLines();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find("\u2026"), std::string::npos);
    label->setFrame({ 0, 0, 200, 2 * line + 4 });
    EXPECT_EQ(label->displayedLines().size(), 1u);

    // Plain text drops the paragraph's spacing, as the phone's labels do.
    label->setText(text);
    EXPECT_EQ(label->lineSpacing(), 0);
}

TEST(CoreTextMetricsTest, MeasuringFromWorkersAgreesWithTheMainThread)
{
    Size expected = TextMetrics::measure("弹幕 danmaku 测试", Font::system(15), { 0, 0 });
    std::vector<std::thread> workers;
    std::atomic<int> mismatches { 0 };
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                Size s = TextMetrics::measure("弹幕 danmaku 测试", Font::system(15), { 0, 0 });
                TextMetrics::measure("第" + std::to_string(t * 1000 + i) + "条", Font::system(15), { 0, 0 });
                if (s != expected)
                    ++mismatches;
            }
        });
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(mismatches.load(), 0);
}

namespace {

size_t codePoints(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}

// Only what a box can ever show of a text is laid out: a text of a million characters is measured
// and drawn as its box holds it, not as one line of millions of points.
TEST(CoreTextMetricsTest, AHugeTextCostsWhatItsBoxCanShow)
{
    const Font font = Font::system(14);
    const std::string huge = vt::repeated("活", 1000000);

    // As one line, it holds no more characters than the largest box any screen has can show
    // (10,000 points at a tenth of an em each), not a million.
    EXPECT_LE(TextMetrics::singleLineWidth(huge, font), (10000 / 1.4 + 3) * 14);

    // A two-line label shows two lines, the second ending in an ellipsis, as for any text that
    // overfills it.
    auto two = TextMetrics::lines(huge, font, { 200, 0 }, LineBreakMode::TruncateTail, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two, TextMetrics::lines(vt::repeated("活", 100), font, { 200, 0 }, LineBreakMode::TruncateTail, 2));
    EXPECT_EQ(TextMetrics::measure(huge, font, { 200, 0 }, LineBreakMode::TruncateTail, 2),
              TextMetrics::measure(vt::repeated("活", 100), font, { 200, 0 }, LineBreakMode::TruncateTail, 2));

    // Wrapped without a line limit, it is cut to what a box of the largest height can hold; a
    // "word" of many lines is broken at characters, in one pass.
    auto wrapped = TextMetrics::lines(vt::repeated("a", 200000), font, { 100, 0 });
    size_t shown = 0;
    for (const auto& line : wrapped)
        shown += codePoints(line);
    EXPECT_LT(shown, 200000u);
    EXPECT_GT(shown, 10000u) << "far more than a screen shows is kept";
}

// A text too long for the box is wrapped as a shorter one is, however long it is: the part laid
// out never grows past what Pango can shape.
TEST(CoreTextMetricsTest, AWrappedTextWrapsWhateverItsLength)
{
    const Font font = Font::system(12);
    const Size box { 265, std::numeric_limits<float>::max() };
    for (const char* unit : { "好", "a", "é" }) {
        for (size_t count : { 10000, 150000, 300000, 1000000 }) {
            SCOPED_TRACE(std::string(unit) + " × " + std::to_string(count));
            const std::string text = vt::repeated(unit, count);
            const Size size = TextMetrics::measure(text, font, box, LineBreakMode::TruncateTail);
            EXPECT_GT(size.width, 200);
            EXPECT_LE(size.width, 265);
            EXPECT_GT(size.height, 30 * TextMetrics::lineHeight(font));
            auto lines = TextMetrics::lines(text, font, box, LineBreakMode::TruncateTail);
            ASSERT_GT(lines.size(), 30u);
            EXPECT_LE(TextMetrics::singleLineWidth(lines.front(), font), 265);
        }
    }
}

TEST(CoreTextMetricsTest, ACutTextKeepsWholeCharactersAndWhatTheModeShows)
{
    const Font font = Font::system(14);
    // An accented letter written as a base and a combining mark: the cut never leaves a base
    // without its mark.
    const std::string accent = "e\u0301";
    for (const char* before : { "", "x" }) {
        auto line = TextMetrics::lines(before + vt::repeated(accent, 50000), font, { 0, 0 }, LineBreakMode::Clip, 1);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_TRUE(line[0].ends_with("\u0301")) << "after \"" << before << "\"";
    }
    // Head truncation shows the end of the text; middle truncation both ends.
    const std::string text = "START" + vt::repeated("x", 300000) + "END";
    auto head = TextMetrics::lines(text, font, { 200, 0 }, LineBreakMode::TruncateHead, 1);
    ASSERT_EQ(head.size(), 1u);
    EXPECT_TRUE(head[0].starts_with("\u2026")) << head[0];
    EXPECT_TRUE(head[0].ends_with("END")) << head[0];
    auto middle = TextMetrics::lines(text, font, { 200, 0 }, LineBreakMode::TruncateMiddle, 1);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_TRUE(middle[0].starts_with("START")) << middle[0];
    EXPECT_TRUE(middle[0].ends_with("END")) << middle[0];
}
