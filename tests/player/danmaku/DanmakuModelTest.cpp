/*
 * Tests the comment models one at a time: how a scrolling model's position follows its remaining
 * time, when the two fixed kinds show, when a size is measured and when a width measured ahead is
 * taken, when a comment counts as due or late, what a label asks its painter to draw, and how the
 * fixed-width measurer counts. Models come from the shared `comment` and `playerConfiguration`
 * helpers. They are measured with `DanmakuFixedWidthMeasurer`, so every expected width is known in
 * advance.
 */
#include "DanmakuTestSupport.h"

#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuLRModel.h"
#include "player/danmaku/DanmakuTextPainter.h"

#include <gtest/gtest.h>

#include <optional>

using namespace danmakutest;

namespace {

TEST(DanmakuLRModel, PositionFollowsTheRemainingTime)
{
    auto configuration = playerConfiguration(5);
    auto model = comment(0, 0, 10, configuration);
    model->measureSizeWithPaintHeight(25, DanmakuFixedWidthMeasurer(10));
    ASSERT_EQ(model->size.width, 100);
    // The width is 100, the screen 375 and the duration 5, so px runs linearly from 375 at the
    // full time to -100 at zero. 2.5 gives -100 + 475 × 0.5 = 137.5, and 6, past the duration, is
    // not clamped: -100 + 475 × 6 / 5 = 470.
    struct { float remain; float px; } cases[] = { { 5, 375 }, { 2.5f, 137.5f }, { 0, -100 }, { 6, 470 } };
    for (auto tc : cases) {
        EXPECT_FLOAT_EQ(model->pxWithScreenWidth(375, tc.remain), tc.px) << tc.remain;
        model->remainTime = tc.remain;
        // The stored px must agree with what pxWithScreenWidth returns for the same time.
        model->layoutWithScreenWidth(375);
        EXPECT_FLOAT_EQ(model->px, tc.px) << tc.remain;
    }
}

TEST(DanmakuBaseModel, BaseLeavesPositionAlone)
{
    DanmakuBaseModel model;
    model.size = { 80, 25 };
    model.px = 12;
    model.layoutWithScreenWidth(375);
    EXPECT_EQ(model.px, 12);
    // The base model ignores the time given and returns minus its own width.
    EXPECT_EQ(model.pxWithScreenWidth(375, 3), -80);
}

TEST(DanmakuFTModel, CentredAndVisibleOnlyWhileItsTimeRuns)
{
    auto configuration = playerConfiguration(5);
    for (unsigned type : { 1u, 2u }) {
        auto model = comment(type, 0, 10, configuration);
        model->measureSizeWithPaintHeight(25, DanmakuFixedWidthMeasurer(10));
        model->label = std::make_unique<DanmakuLabel>();
        // The label shows only while the remaining time lies strictly between 0 and 5. Both ends
        // and anything outside them hide it.
        struct { float remain; double alpha; } cases[] = { { 5, 0 }, { 4.99f, 1 }, { 0, 0 }, { 5.4f, 0 }, { -1, 0 } };
        for (auto tc : cases) {
            model->remainTime = tc.remain;
            // Alpha is reset to 0.5 before each layout, so every expected value proves the layout
            // set it.
            model->label->setAlpha(0.5);
            model->layoutWithScreenWidth(375);
            EXPECT_EQ(model->label->alpha(), tc.alpha) << type << " " << tc.remain;
            // Centred whatever the time: (375 - 100) / 2 = 137.5.
            EXPECT_FLOAT_EQ(model->px, 137.5f);
        }
    }
}

TEST(DanmakuBaseModel, MeasuresOnlyOnce)
{
    auto configuration = playerConfiguration();
    auto model = comment(0, 0, 4, configuration);
    model->measureSizeWithPaintHeight(25, DanmakuFixedWidthMeasurer(10));
    // The second call, with another height and measurer, is ignored: the size stays 40 by 25.
    model->measureSizeWithPaintHeight(30, DanmakuFixedWidthMeasurer(99));
    EXPECT_TRUE(model->isMeasured);
    EXPECT_EQ(model->size, (ui::Size { 40, 25 }));
}

// A width a worker measured ahead is taken as it is, unless a float could not hold it exactly:
// then the measurer gives it, as it would have without a worker.
TEST(DanmakuBaseModel, TakesAWidthMeasuredAheadOnlyWhenKeptExactly)
{
    auto configuration = playerConfiguration();
    const DanmakuFixedWidthMeasurer measurer(10);   // 40 for the four characters
    // 42.5 and 113/1024 fit a float exactly and are kept. 0.1 does not, and 1e300 overflows a
    // float, so both fall back to the measurer's 40.
    struct { std::optional<double> ahead; double width; } cases[] = {
        { std::nullopt, 40 }, { 42.5, 42.5 }, { 113.0 / 1024.0, 113.0 / 1024.0 }, { 0.1, 40 }, { 1e300, 40 },
    };
    for (auto tc : cases) {
        for (bool quickly : { false, true }) {
            SCOPED_TRACE(testing::Message() << tc.ahead.value_or(-1) << (quickly ? " quickly" : ""));
            auto model = comment(0, 0, 4, configuration);
            if (tc.ahead)
                model->keepWidthMeasuredAhead(*tc.ahead);
            if (quickly)
                EXPECT_TRUE(model->measureSizeQuicklyWithPaintHeight(25, measurer));
            else
                model->measureSizeWithPaintHeight(25, measurer);
            EXPECT_EQ(model->size, (ui::Size { tc.width, 25 }));
        }
    }
}

TEST(DanmakuBaseModel, DueAndLateTests)
{
    auto configuration = playerConfiguration();
    auto model = comment(0, 10, 1, configuration);
    // With the model at time 10, it is drawable at any time up to 10. It is late below 9 (8.9 and
    // 0) but not at 9 itself.
    struct { float t; bool draw; bool late; } cases[] = {
        { 10, true, false }, { 10.01f, false, false }, { 8.9f, true, true }, { 9, true, false }, { 0, true, true },
    };
    for (auto tc : cases) {
        EXPECT_EQ(model->isDraw(tc.t), tc.draw) << tc.t;
        EXPECT_EQ(model->isLate(tc.t), tc.late) << tc.t;
    }
}

class RecordingPainter : public DanmakuTextPainter {
public:
    std::vector<std::string> calls;
    void setLineWidth(double width) override { calls.push_back("lineWidth " + std::to_string(int(width))); }
    void setRoundLineJoin() override { calls.push_back("roundJoin"); }
    void setTextDrawingMode(TextMode mode) override { calls.push_back(mode == TextMode::Stroke ? "stroke" : "fill"); }
    void drawText(const std::string& text, double, const ui::Color& color, const ui::Rect&) override
    {
        calls.push_back("text " + text + " " + color.hex());
    }
    void setStrokeColor(const ui::Color& color) override { calls.push_back("strokeColor " + color.hex()); }
    void strokeLine(ui::Point from, ui::Point to) override
    {
        calls.push_back("line " + std::to_string(int(from.x)) + "," + std::to_string(int(from.y)) + " "
                        + std::to_string(int(to.x)) + "," + std::to_string(int(to.y)));
    }
};

TEST(DanmakuLabel, DrawsOutlineThenFillAndUnderlinesOwnComments)
{
    DanmakuLabel label;
    label.setText(std::make_shared<const std::string>("hi"));
    label.setTextColor(ui::Color::rgb255(0xfe, 0x4b, 0x83));
    label.setFrame({ 10, 20, 60, 25 });
    // The outline is stroked first in 333333 with width 2 and round joins, then the text is filled
    // in its own colour. Drawing leaves the text colour unchanged.
    std::vector<std::string> plain = { "lineWidth 2", "roundJoin", "stroke", "text hi 333333", "fill", "text hi fe4b83" };

    RecordingPainter painter;
    label.drawTextInRect({ 0, 0, 60, 25 }, painter);
    EXPECT_EQ(painter.calls, plain);
    EXPECT_EQ(label.textColor().hex(), "fe4b83");

    label.underLineEnable = true;
    RecordingPainter underlined;
    label.drawTextInRect({ 0, 0, 60, 25 }, underlined);
    auto expected = plain;
    // The underline comes after the fill: a red stroke along the rect's bottom edge, from 0,25 to
    // 60,25.
    expected.insert(expected.end(), { "strokeColor ff0000", "lineWidth 2", "line 0,25 60,25" });
    EXPECT_EQ(underlined.calls, expected);
}

TEST(DanmakuFixedWidthMeasurer, CountsCharactersNotBytes)
{
    DanmakuFixedWidthMeasurer measurer(7);
    EXPECT_EQ(measurer.widthOfText("abc", 14), 21);
    // The three characters take nine bytes in UTF-8, yet the width is 3 × 7 = 21.
    EXPECT_EQ(measurer.widthOfText("哈哈哈", 14), 21);
    EXPECT_EQ(measurer.widthOfText("", 14), 0);
}

}
