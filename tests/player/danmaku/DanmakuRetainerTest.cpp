#include "DanmakuTestSupport.h"

#include "player/danmaku/DanmakuFBRetainer.h"
#include "player/danmaku/DanmakuFTRetainer.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuRetainer.h"

#include <gtest/gtest.h>

#include <random>

using namespace danmakutest;

namespace {

class RetainerTest : public testing::Test {
protected:
    DanmakuConfiguration configuration = playerConfiguration(5);
    DanmakuFixedWidthMeasurer measurer { 10 };

    // A comment already on its way: measured, with its time left and its position for that time.
    std::shared_ptr<DanmakuBaseModel> moving(unsigned type, int characters, float remain, float width = 300)
    {
        auto model = comment(type, 0, characters, configuration);
        model->measureSizeWithPaintHeight(25, measurer);
        model->remainTime = remain;
        model->layoutWithScreenWidth(width);
        return model;
    }

    template<typename Retainer>
    void setUp(Retainer& retainer, ui::Size size)
    {
        retainer.setConfiguration(&configuration);
        retainer.setCanvasSize(size);
    }
};

TEST_F(RetainerTest, RowCountsAndPositions)
{
    DanmakuRetainer lr;
    DanmakuFTRetainer ft;
    DanmakuFBRetainer fb;
    setUp(lr, { 375, 300 });
    setUp(ft, { 375, 300 });
    setUp(fb, { 375, 300 });
    EXPECT_EQ(lr.maxPyIndex(), 12);
    EXPECT_EQ(ft.maxPyIndex(), 6);
    EXPECT_EQ(fb.maxPyIndex(), 6);

    std::vector<float> lrRows, ftRows, fbRows;
    for (int i = 0; i < 13; ++i) {
        lrRows.push_back(lr.layoutPyForDanmaku(moving(0, 10, 5, 375)));
        if (i < 7) {
            ftRows.push_back(ft.layoutPyForDanmaku(moving(1, 5, 4)));
            fbRows.push_back(fb.layoutPyForDanmaku(moving(2, 5, 4)));
        }
    }
    EXPECT_EQ(lrRows, (std::vector<float> { 0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, -25 }));
    EXPECT_EQ(ftRows, (std::vector<float> { 0, 25, 50, 75, 100, 125, -25 }));
    EXPECT_EQ(fbRows, (std::vector<float> { 275, 250, 225, 200, 175, 150, -25 }));
}

TEST_F(RetainerTest, CanvasLowerThanARowHasNoRows)
{
    DanmakuRetainer lr;
    DanmakuFTRetainer ft;
    setUp(lr, { 375, 24.9 });
    setUp(ft, { 375, 49 });
    EXPECT_EQ(lr.maxPyIndex(), 0);
    EXPECT_EQ(ft.maxPyIndex(), 0);
    EXPECT_EQ(lr.layoutPyForDanmaku(moving(0, 3, 5)), -25);
    EXPECT_EQ(ft.layoutPyForDanmaku(moving(1, 3, 5)), -25);
}

TEST_F(RetainerTest, ZeroRowHeightGivesNoRows)
{
    DanmakuRetainer lr;
    configuration.paintHeight = 0;
    setUp(lr, { 375, 300 });
    EXPECT_EQ(lr.maxPyIndex(), 0);
    EXPECT_EQ(lr.layoutPyForDanmaku(moving(0, 3, 5)), 0);
}

TEST_F(RetainerTest, RowsAreCappedAt256)
{
    DanmakuRetainer lr;
    DanmakuFTRetainer ft;
    setUp(lr, { 375, 25 * 400 });
    setUp(ft, { 375, 25 * 400 });
    EXPECT_EQ(lr.maxPyIndex(), 256);
    EXPECT_EQ(ft.maxPyIndex(), 200);
    float last = 0;
    for (int i = 0; i < 256; ++i)
        last = lr.layoutPyForDanmaku(moving(0, 40, 5, 375));
    EXPECT_EQ(last, 255 * 25);
    // Row 256 does not wrap round to row 0.
    EXPECT_EQ(lr.layoutPyForDanmaku(moving(0, 40, 5, 375)), -25);
}

TEST_F(RetainerTest, FixedRowIsBusyWhileItsHolderHasTimeLeft)
{
    DanmakuFTRetainer ft;
    setUp(ft, { 375, 50 });   // one row
    auto holder = moving(1, 3, 0.2f);
    ASSERT_EQ(ft.layoutPyForDanmaku(holder), 0);
    auto newcomer = moving(1, 3, 5);
    EXPECT_EQ(ft.layoutPyForDanmaku(newcomer), -25);
    EXPECT_EQ(ft.holder(0), holder);
    holder->remainTime = 0;
    EXPECT_EQ(ft.layoutPyForDanmaku(newcomer), 0);
    EXPECT_EQ(ft.holder(0), newcomer);
}

TEST_F(RetainerTest, ScrollingCollisionExamples)
{
    struct {
        int newcomerCharacters;
        float expectedRow;
    } cases[] = {
        { 5, 0 },    // b = x(R, 2) = 90; a + 100 = 0 is not above it: same row
        { 30, 25 },  // b = -60: the wide newcomer would catch up: next row
    };
    for (auto tc : cases) {
        DanmakuRetainer lr;
        setUp(lr, { 300, 300 });
        auto holder = moving(0, 10, 3);
        ASSERT_FLOAT_EQ(holder->px, 140);
        ASSERT_EQ(lr.layoutPyForDanmaku(holder), 0);
        auto newcomer = moving(0, tc.newcomerCharacters, 5);
        ASSERT_FLOAT_EQ(newcomer->px, 300);
        EXPECT_EQ(lr.checkIsWillHitWithWidth(300, *holder, *newcomer), tc.expectedRow != 0);
        EXPECT_EQ(lr.layoutPyForDanmaku(newcomer), tc.expectedRow) << tc.newcomerCharacters;
    }
}

TEST_F(RetainerTest, ScrollingRowIsBusyWhileTheHolderTailHasNotClearedTheStart)
{
    DanmakuRetainer lr;
    setUp(lr, { 300, 300 });
    auto holder = moving(0, 10, 4.5f);   // px = 260, tail at 360
    auto newcomer = moving(0, 5, 5);     // px = 300
    EXPECT_TRUE(lr.checkIsWillHitWithWidth(300, *holder, *newcomer));
    holder->remainTime = 0;   // gone: free whatever its position
    EXPECT_FALSE(lr.checkIsWillHitWithWidth(300, *holder, *newcomer));
}

TEST_F(RetainerTest, FreeingARowNeedsTheSameHolder)
{
    DanmakuFBRetainer fb;
    setUp(fb, { 375, 300 });
    auto first = moving(2, 3, 4);
    auto second = moving(2, 3, 4);
    first->py = fb.layoutPyForDanmaku(first);
    second->py = fb.layoutPyForDanmaku(second);
    ASSERT_EQ(second->py, 250);
    auto stranger = moving(2, 3, 4);
    stranger->py = 250;
    fb.clearVisibleDanmaku(*stranger);
    EXPECT_EQ(fb.holder(1), second);
    fb.clearVisibleDanmaku(*second);
    EXPECT_EQ(fb.holder(1), nullptr);
    EXPECT_EQ(fb.holder(0), first);

    // A comment without a row (py negative) frees nothing.
    auto unplaced = moving(2, 3, 4);
    unplaced->py = -25;
    fb.clearVisibleDanmaku(*unplaced);
    EXPECT_EQ(fb.holder(0), first);
    fb.clear();
    EXPECT_EQ(fb.holder(0), nullptr);
}

TEST_F(RetainerTest, FullWhateverWidthOnlyWhenNoWidthFindsARow)
{
    // Rows held by scrolling comments in random states; a newcomer the rows are full for must
    // be turned away by every row at every width, and the check must say so in a dense jam
    // (else it spares no measuring).
    std::mt19937 random(11);
    std::uniform_real_distribution<float> remain(-0.5f, 6.0f);
    std::uniform_int_distribution<int> characters(0, 40);
    int full = 0;
    for (int round = 0; round < 400; ++round) {
        DanmakuRetainer lr;
        setUp(lr, { 375, 100 });   // 4 rows
        for (int row = 0; row < 4; ++row) {
            auto holder = moving(0, characters(random), remain(random), 375);
            if (round % 2 == 0)   // half the rounds: a jam of comments that all just came in
                holder = moving(0, characters(random), 5.0f + 0.2f * remain(random) / 6, 375);
            lr.layoutPyForDanmaku(holder);   // a row stays free when none takes it
        }
        auto newcomer = comment(0, 0, 0, configuration);
        newcomer->remainTime = 5.0f + std::uniform_real_distribution<float>(0, 1)(random);
        if (!lr.isFullWhateverWidth(*newcomer))
            continue;
        ++full;
        for (int n = 0; n <= 400; n += (n < 60 ? 1 : 17)) {
            auto sized = comment(0, 0, n, configuration);
            sized->measureSizeWithPaintHeight(25, measurer);
            sized->remainTime = newcomer->remainTime;
            sized->layoutWithScreenWidth(375);
            for (int row = 0; row < 4; ++row)
                ASSERT_TRUE(lr.checkIsWillHitWithWidth(375, *lr.holder(row), *sized)) << round << " " << n << " " << row;
        }
    }
    EXPECT_GT(full, 50);

    // A free row, or a row whose holder is gone, is never full; fixed rows are full while held.
    DanmakuRetainer lr;
    setUp(lr, { 375, 25 });
    auto newcomer = comment(0, 0, 0, configuration);
    newcomer->remainTime = 5;
    EXPECT_FALSE(lr.isFullWhateverWidth(*newcomer));
    auto holder = moving(0, 10, 5, 375);
    ASSERT_EQ(lr.layoutPyForDanmaku(holder), 0);
    EXPECT_TRUE(lr.isFullWhateverWidth(*newcomer));
    holder->remainTime = 0;
    EXPECT_FALSE(lr.isFullWhateverWidth(*newcomer));
    DanmakuFTRetainer ft;
    setUp(ft, { 375, 50 });   // 1 row
    auto fixed = moving(1, 3, 4);
    EXPECT_FALSE(ft.isFullWhateverWidth(*fixed));
    ASSERT_EQ(ft.layoutPyForDanmaku(fixed), 0);
    EXPECT_TRUE(ft.isFullWhateverWidth(*moving(1, 3, 5)));
    DanmakuRetainer none;
    setUp(none, { 375, 10 });   // no row at all
    EXPECT_TRUE(none.isFullWhateverWidth(*newcomer));
}

}
