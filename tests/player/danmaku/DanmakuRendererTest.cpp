#include "DanmakuTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRecordingLabel.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuTime.h"

#include <gtest/gtest.h>

using namespace danmakutest;

namespace {

class RendererTest : public testing::Test {
protected:
    RendererTest()
    {
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(clock);
    }
    ~RendererTest() override { fnd::RunLoop::main().reset(); }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    DanmakuConfiguration configuration = playerConfiguration(5);
    DanmakuFixedWidthMeasurer measurer { 10 };
    DanmakuRecordingCanvas canvas { { 375, 300 } };
    std::unique_ptr<DanmakuRenderer> renderer = std::make_unique<DanmakuRenderer>(canvas, &configuration, measurer);
    DanmakuTime clockTime;

    void tick(const std::shared_ptr<const DanmakuList>& list, float t, bool buffering = false)
    {
        clockTime.time = t;
        clockTime.interval = 0.5f;
        renderer->drawDanmakus(DanmakuList::all(list), clockTime, buffering);
    }
    void tickEmpty(float t)
    {
        clockTime.time = t;
        clockTime.interval = 0.5f;
        renderer->drawDanmakus({}, clockTime, false);
    }
    void resize(ui::Size size)
    {
        canvas.setCanvasSize(size);
        renderer = std::make_unique<DanmakuRenderer>(canvas, &configuration, measurer);
    }
    std::size_t showing() const
    {
        std::size_t n = 0;
        for (auto& d : renderer->drawArray())
            n += d->isShowing;
        return n;
    }
    std::size_t showingScrolling() const
    {
        std::size_t n = 0;
        for (auto& d : renderer->drawArray())
            n += d->isShowing && d->danmakuType == 0;
        return n;
    }
};

TEST_F(RendererTest, AdmitsADueScrollingCommentBeyondTheRightEdge)
{
    auto d = comment(0, 10.4f, 10, configuration);
    tick(listOf({ d }), 10);
    ASSERT_TRUE(d->isShowing);
    EXPECT_FLOAT_EQ(d->remainTime, 0.4f + 5);
    EXPECT_EQ(d->py, 0);
    EXPECT_GE(d->px, 375);
    ASSERT_EQ(canvas.subviews().size(), 1u);
    auto* label = static_cast<DanmakuRecordingLabel*>(d->label.get());
    EXPECT_EQ(canvas.subviews()[0], label);
    EXPECT_EQ(label->frame(), (ui::Rect { d->px, 0, 100, 25 }));
    EXPECT_EQ(*label->text(), "xxxxxxxxxx");
    EXPECT_EQ(label->fontSize(), 14);
    EXPECT_EQ(label->alpha(), 1);
    EXPECT_FALSE(label->underLineEnable);
    EXPECT_EQ(canvas.counts().animations, 0u);
    EXPECT_EQ(d->retainer, &renderer->lrRetainer());
}

TEST_F(RendererTest, AdmissionWindowIsPlayTimeToOneSecondAhead)
{
    struct { float t; bool admitted; } cases[] = { { 10, true }, { 9.3f, false }, { 10.5f, false }, { 9.4f, true } };
    for (auto tc : cases) {
        renderer->stopRenderer();
        auto d = comment(0, 10.4f, 3, configuration);
        tick(listOf({ d }), tc.t);
        EXPECT_EQ(d->isShowing, tc.admitted) << tc.t;
        EXPECT_EQ(renderer->drawArray().size(), tc.admitted ? 1u : 0u) << tc.t;
    }
}

TEST_F(RendererTest, TickWithEmptyListOnlyAgesAndGlides)
{
    auto d = comment(0, 10, 10, configuration);
    tick(listOf({ d }), 10);
    float px = d->px;
    tickEmpty(10.5f);
    EXPECT_FLOAT_EQ(d->remainTime, 4.5f);
    EXPECT_LT(d->px, px);
    auto* label = static_cast<DanmakuRecordingLabel*>(d->label.get());
    ASSERT_NE(label->move(), nullptr);
    EXPECT_EQ(label->move()->to, (ui::Rect { -100, 0, 100, 25 }));
    EXPECT_DOUBLE_EQ(label->move()->duration, 4.5);
    EXPECT_EQ(canvas.counts().animations, 1u);
}

TEST_F(RendererTest, BufferingAgesButAdmitsNothing)
{
    auto first = comment(0, 10, 3, configuration);
    auto second = comment(0, 11.2f, 3, configuration);
    auto list = listOf({ first, second });
    tick(list, 10);
    ASSERT_TRUE(first->isShowing);
    ASSERT_FALSE(second->isShowing);
    tick(list, 10.5f, true);
    EXPECT_FLOAT_EQ(first->remainTime, 4.5f);
    EXPECT_EQ(canvas.counts().animations, 1u);
    EXPECT_FALSE(second->isShowing);
    tick(list, 10.5f, false);
    EXPECT_TRUE(second->isShowing);
}

TEST_F(RendererTest, ExpiredCommentsLeaveAndTheirLabelsAreReused)
{
    auto d = comment(1, 10, 3, configuration);
    tick(listOf({ d }), 10);
    DanmakuLabel* label = d->label.get();
    for (int i = 0; i < 10; ++i)
        tickEmpty(10);
    // remainTime 0 is drawn once more.
    EXPECT_FLOAT_EQ(d->remainTime, 0);
    EXPECT_TRUE(d->isShowing);
    tickEmpty(10);
    EXPECT_FALSE(d->isShowing);
    EXPECT_EQ(d->label, nullptr);
    EXPECT_EQ(d->retainer, nullptr);
    EXPECT_TRUE(renderer->drawArray().empty());
    EXPECT_TRUE(canvas.subviews().empty());
    EXPECT_EQ(renderer->cachedLabelCount(), 1u);
    EXPECT_EQ(renderer->ftRetainer().holder(0), nullptr);

    // Admitted again later (the play time jumped back): same label, measured once.
    auto again = comment(0, 3, 3, configuration);
    tick(listOf({ again }), 3);
    EXPECT_EQ(again->label.get(), label);
    EXPECT_EQ(canvas.counts().labelsMade, 1u);
}

TEST_F(RendererTest, ShowLimitStopsTheWalkButNotOwnComments)
{
    resize({ 375, 25 * 60 });   // rows for everyone
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 0; i < 31; ++i)
        models.push_back(comment(0, 10, 3, configuration));
    for (int i = 0; i < 14; ++i)
        models.push_back(comment(1, 10, 3, configuration));
    auto blocked = comment(1, 10, 3, configuration);
    auto own = comment(1, 10, 3, configuration, true);
    models.push_back(blocked);
    models.push_back(own);
    tick(listOf(models), 10);
    EXPECT_EQ(renderer->drawArray().size(), 45u);
    EXPECT_FALSE(blocked->isShowing);
    EXPECT_FALSE(own->isShowing) << "the walk stopped before it";

    renderer->stopRenderer();
    models.erase(models.end() - 2);   // drop `blocked`: the own comment follows the 45
    tick(listOf(models), 10);
    EXPECT_EQ(renderer->drawArray().size(), 46u);
    EXPECT_TRUE(own->isShowing);
    EXPECT_TRUE(own->label->underLineEnable);
}

TEST_F(RendererTest, ScrollingLimitSkipsScrollingCommentsOnly)
{
    resize({ 375, 25 * 60 });
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 0; i < 32; ++i)
        models.push_back(comment(0, 10, 3, configuration));
    auto ownScrolling = comment(0, 10, 3, configuration, true);
    auto fixed = comment(2, 10, 3, configuration);
    models.push_back(ownScrolling);
    models.push_back(fixed);
    tick(listOf(models), 10);
    // 31, not 30: the count is compared before it is raised.
    EXPECT_EQ(showingScrolling(), 32u);   // 31 and the own one
    EXPECT_FALSE(models[31]->isShowing);
    EXPECT_TRUE(ownScrolling->isShowing);
    EXPECT_TRUE(fixed->isShowing);
}

TEST_F(RendererTest, FixedCommentAdmittedEarlyStaysInvisibleUntilItsTime)
{
    auto d = comment(1, 10.4f, 3, configuration);
    tick(listOf({ d }), 10);
    ASSERT_TRUE(d->isShowing);
    EXPECT_FLOAT_EQ(d->remainTime, 5.4f);
    EXPECT_EQ(d->label->alpha(), 0);
    EXPECT_FLOAT_EQ(d->px, (375 - 30) / 2.0f);
    tickEmpty(10.5f);
    EXPECT_EQ(d->label->alpha(), 1);
}

TEST_F(RendererTest, LabelsGoBehindForScrollingAndAtTenForFixed)
{
    resize({ 375, 25 * 60 });
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 0; i < 12; ++i)
        models.push_back(comment(0, 10, 3, configuration));
    auto fixed = comment(1, 10, 3, configuration);
    auto lastScrolling = comment(0, 10, 3, configuration);
    models.push_back(fixed);
    models.push_back(lastScrolling);
    tick(listOf(models), 10);
    ASSERT_EQ(canvas.subviews().size(), 14u);
    EXPECT_EQ(canvas.subviews()[0]->id(), static_cast<DanmakuRecordingLabel*>(lastScrolling->label.get())->id());
    EXPECT_EQ(canvas.subviews()[11]->id(), static_cast<DanmakuRecordingLabel*>(fixed->label.get())->id());
}

TEST_F(RendererTest, NoFreeRowRetriesWhileDueAndOwnCommentsShowAnyway)
{
    resize({ 375, 50 });   // 2 scrolling rows, 1 top, 1 bottom
    auto holder = comment(2, 10, 3, configuration);
    auto waiting = comment(2, 10.5f, 3, configuration);
    auto own = comment(2, 10.5f, 3, configuration, true);
    auto list = listOf({ holder, waiting, own });
    tick(list, 10);
    EXPECT_TRUE(holder->isShowing);
    EXPECT_EQ(holder->py, 25);
    EXPECT_FALSE(waiting->isShowing);
    EXPECT_EQ(waiting->remainTime, -1);
    EXPECT_EQ(waiting->py, -25);
    EXPECT_EQ(renderer->drawArray().size(), 3u);
    ASSERT_TRUE(own->isShowing);
    EXPECT_EQ(own->py, 25);   // over the bottom row without holding it
    EXPECT_EQ(renderer->fbRetainer().holder(0), holder);

    // Next tick: the waiting one leaves the drawn list and is tried again (still due, row busy).
    tick(list, 10.5f);
    EXPECT_FALSE(waiting->isShowing);
    EXPECT_EQ(waiting->remainTime, -1);
    EXPECT_EQ(renderer->drawArray().size(), 3u);
    // Past its time it is not tried any more.
    tick(list, 11);
    EXPECT_EQ(renderer->drawArray().size(), 2u);
}

TEST_F(RendererTest, PauseFreezesScrollingLabelsWhereTheyShow)
{
    auto scrolling = comment(0, 10, 10, configuration);
    auto fixed = comment(1, 10, 3, configuration);
    tick(listOf({ scrolling, fixed }), 10);
    tickEmpty(10.5f);
    fnd::RunLoop::main().advance(1.0);
    auto* label = static_cast<DanmakuRecordingLabel*>(scrolling->label.get());
    ui::Rect shown = label->presentationFrame();
    ui::Rect fixedFrame = fixed->label->frame();
    renderer->pauseRenderer();
    EXPECT_EQ(label->move(), nullptr);
    EXPECT_DOUBLE_EQ(label->frame().x(), shown.x() - 1.0);
    EXPECT_EQ(fixed->label->frame(), fixedFrame);
    fnd::RunLoop::main().advance(1.0);
    EXPECT_DOUBLE_EQ(label->presentationFrame().x(), shown.x() - 1.0);
}

TEST_F(RendererTest, StopTakesEverythingOff)
{
    auto a = comment(0, 10, 3, configuration);
    auto b = comment(2, 10, 3, configuration);
    tick(listOf({ a, b }), 10);
    renderer->stopRenderer();
    EXPECT_TRUE(renderer->drawArray().empty());
    EXPECT_TRUE(canvas.subviews().empty());
    EXPECT_EQ(renderer->cachedLabelCount(), 2u);
    for (auto& d : { a, b }) {
        EXPECT_EQ(d->remainTime, -1);
        EXPECT_FALSE(d->isShowing);
        EXPECT_EQ(d->retainer, nullptr);
        EXPECT_EQ(d->label, nullptr);
    }
    EXPECT_EQ(renderer->lrRetainer().holder(0), nullptr);
    EXPECT_EQ(renderer->fbRetainer().holder(0), nullptr);
}

TEST_F(RendererTest, CanvasChangeRelaysFixedCommentsAndDropsThoseBelow)
{
    auto top = comment(1, 10, 3, configuration);
    auto bottom = comment(2, 10, 3, configuration);
    auto scrolling = comment(0, 10, 3, configuration);
    auto low = comment(0, 10, 3, configuration);
    std::vector<std::shared_ptr<DanmakuBaseModel>> models { top, bottom, scrolling };
    for (int i = 0; i < 10; ++i)
        models.push_back(comment(0, 10, 3, configuration));
    models.push_back(low);   // row 11 at y = 275 (12th scrolling row)
    tick(listOf(models), 10);
    ASSERT_EQ(bottom->py, 275);
    ASSERT_EQ(low->py, 275);

    canvas.setCanvasSize({ 375, 200 });
    renderer->updateCanvasFrame();
    EXPECT_EQ(renderer->canvasWidth(), 375);
    EXPECT_EQ(bottom->py, 175);
    EXPECT_TRUE(bottom->isShowing);
    EXPECT_EQ(top->py, 0);
    EXPECT_FALSE(low->isShowing);
    EXPECT_EQ(low->label, nullptr);
    EXPECT_TRUE(scrolling->isShowing);
    EXPECT_EQ(renderer->drawArray().size(), models.size() - 4);   // rows 8 to 11 are gone
    EXPECT_EQ(renderer->fbRetainer().holder(0), bottom);
}

TEST_F(RendererTest, SteadyPlayMakesNoNewLabels)
{
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 0; i < 4000; ++i)
        models.push_back(comment(static_cast<unsigned>(i % 3), static_cast<float>(i) * 0.05f, 2 + i % 7, configuration));
    auto list = listOf(models);
    std::size_t labelsAfterWarmUp = 0;
    for (int k = 0; k < 400; ++k) {
        tick(list, 0.5f * static_cast<float>(k) + 0.01f);
        if (k == 100)
            labelsAfterWarmUp = canvas.counts().labelsMade;
    }
    EXPECT_GT(labelsAfterWarmUp, 0u);
    EXPECT_EQ(canvas.counts().labelsMade, labelsAfterWarmUp);
}

TEST_F(RendererTest, CommentsNoRowCanTakeAreNotMeasured)
{
    // Right after a jump into a dense stretch: 40 scrolling and 20 fixed comments within the
    // second ahead, more than the 12 scrolling and 6 top rows hold.
    class Counting : public DanmakuTextMeasurer {
    public:
        double widthOfText(const std::string& text, double fontSize) const override
        {
            ++calls;
            return DanmakuFixedWidthMeasurer(10).widthOfText(text, fontSize);
        }
        mutable int calls = 0;
    } counting;
    configuration.maxShowCount = 100;
    configuration.maxLRShowCount = 100;
    renderer = std::make_unique<DanmakuRenderer>(canvas, &configuration, counting);
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 0; i < 60; ++i)
        models.push_back(comment(i % 3 == 2 ? 1 : 0, 10 + 0.01f * static_cast<float>(i), 6 + i % 5, configuration));
    models.push_back(comment(1, 10.9f, 4, configuration, true));   // the user's own: always shown
    auto list = listOf(models);
    tick(list, 10);

    int placed = 0;
    for (auto& model : models) {
        if (model->py >= 0) {
            ++placed;
            EXPECT_TRUE(model->isMeasured);
            EXPECT_TRUE(model->isShowing);
        } else {
            // Turned away as before: no row, gone next tick, not on the canvas.
            EXPECT_FALSE(model->isShowing);
            EXPECT_EQ(model->remainTime, -1);
        }
    }
    EXPECT_EQ(showing(), static_cast<std::size_t>(placed));
    // Only the comments that got a row were measured.
    EXPECT_EQ(counting.calls, placed);
    EXPECT_LT(placed, 40);
    EXPECT_TRUE(models.back()->isShowing);
}

}
