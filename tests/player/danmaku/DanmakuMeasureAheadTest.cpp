#include "DanmakuTestSupport.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextMetrics.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"
#include "player/danmaku/DanmakuView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace danmakutest;

namespace {

using Player = ClockPlayer;

// Lays every text out with the app's fonts, remembers its widths, and counts the layouts made on
// the main thread and elsewhere. Optionally slow, to hold a worker inside a measurement.
class NotingMeasurer : public DanmakuTextMeasurer {
public:
    explicit NotingMeasurer(std::chrono::microseconds delay = {})
        : m_delay(delay)
    {
    }
    double widthOfText(const std::string& text, double fontSize) const override
    {
        {
            std::lock_guard lock(m_mutex);
            if (auto found = m_widths.find({ text, fontSize }); found != m_widths.end())
                return found->second;
        }
        (fnd::RunLoop::main().isMainThread() ? onMain : elsewhere)++;
        std::this_thread::sleep_for(m_delay);
        double width = ui::TextMetrics::singleLineWidth(text, ui::Font::system(fontSize));
        std::lock_guard lock(m_mutex);
        m_widths[{ text, fontSize }] = width;
        return width;
    }
    mutable std::atomic<int> onMain { 0 };
    mutable std::atomic<int> elsewhere { 0 };

private:
    std::chrono::microseconds m_delay;
    mutable std::mutex m_mutex;
    mutable std::map<std::pair<std::string, double>, double> m_widths;
};

// Measures on the calling thread every time, as the tick did before anything measured ahead.
class MainThreadMeasurer : public DanmakuTextMeasurer {
public:
    double widthOfText(const std::string& text, double fontSize) const override
    {
        return ui::TextMetrics::singleLineWidth(text, ui::Font::system(fontSize));
    }
};

// Two comments a second for two minutes, each text its own: one to eight pieces and a number.
std::vector<std::shared_ptr<DanmakuSource>> records()
{
    static const char* pieces[] = { "哈", "主播", "666", "加油", "AV", "Wave", "！", "😀", "前方高能", "awsl" };
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int i = 0; i < 240; ++i) {
        std::string text = std::to_string(i);
        for (int k = 0; k <= (i * 7) % 8; ++k)
            text += pieces[(i * 13 + k * 3) % 10];
        const int type = i % 10 == 8 ? 1 : i % 10 == 9 ? 2 : 0;
        sources.push_back(DanmakuSource::createWithP(std::to_string(i * 500 + (i * 37) % 400) + "," + std::to_string(type)
                                                         + "," + std::to_string(i % 3 == 0) + ",ffffff,1",
                                                     text));
    }
    return sources;
}

struct Shown {
    float time;
    double width;
    float py;
    bool operator==(const Shown&) const = default;
};

// Measures ahead on the global queue as the view does, counted as the main loop's outstanding
// work so that settling waits for it.
void countedAheadQueue(DanmakuView& view)
{
    view.setAheadQueueForTesting([](std::function<void()> job) { fnd::Dispatch::globalThenMain(std::move(job), [] {}); });
}

class MeasureAheadTest : public testing::Test {
protected:
    MeasureAheadTest()
    {
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::VirtualClock>());
    }
    ~MeasureAheadTest() override
    {
        fnd::RunLoop::main().settle(20);
        fnd::RunLoop::main().reset();
    }

    // A view over the records, prepared through the global queue, measuring ahead there too.
    std::shared_ptr<DanmakuView> preparedView(const DanmakuTextMeasurer& measurer,
                                              std::vector<std::shared_ptr<DanmakuSource>> sources = records())
    {
        auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration(5));
        configuration->largeFontSize = 20;
        auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                                  std::make_unique<DanmakuRecordingCanvas>(), &measurer);
        view->setDelegate(player);
        countedAheadQueue(*view);
        view->prepareDanmakuSources(std::move(sources));
        EXPECT_TRUE(fnd::RunLoop::main().settle(20));
        return view;
    }

    std::shared_ptr<Player> player = std::make_shared<Player>();
    // Comments shown whose width a worker had measured by then, over every play().
    std::size_t foundAhead = 0;

    // Plays the records from the start through the global queue for `seconds`, the main loop
    // running what the workers hand back between two ticks; what each tick admitted.
    std::vector<Shown> play(const DanmakuTextMeasurer& measurer, float seconds)
    {
        auto view = preparedView(measurer);
        std::vector<Shown> shown;
        std::set<const DanmakuBaseModel*> seen;
        for (player->playTime = 0.5f; player->playTime <= seconds; player->playTime += 0.5f) {
            view->onTimeCount();
            for (const auto& model : view->renderer().drawArray())
                if (seen.insert(model.get()).second) {
                    shown.push_back({ model->time, model->size.width, model->py });
                    foundAhead += !std::isnan(model->widthAhead.load());
                }
            EXPECT_TRUE(fnd::RunLoop::main().settle(20));
        }
        view.reset();
        return shown;
    }
};

TEST_F(MeasureAheadTest, PlayingMeasuresTheCommentsOnAWorkerBeforeTheyAreDue)
{
    NotingMeasurer measurer;
    auto shown = play(measurer, 60);
    EXPECT_GT(shown.size(), 100u);
    EXPECT_GT(measurer.elsewhere.load(), 100);
    EXPECT_EQ(measurer.onMain.load(), 0) << "the ticks laid texts out themselves";
}

// The same comments show with the same widths in the same rows as when the tick measured each
// text itself on the main thread.
TEST_F(MeasureAheadTest, MeasuringAheadChangesNothingThatShows)
{
    ui::TextMetrics::forgetMeasuredSizes();
    DanmakuTextMetricsMeasurer ahead;
    auto withAhead = play(ahead, 90);
    const std::size_t foundOnTheComments = foundAhead;
    ui::TextMetrics::forgetMeasuredSizes();
    MainThreadMeasurer onTheTick;
    auto measuredOnTheTick = play(onTheTick, 90);
    ASSERT_GT(withAhead.size(), 100u);
    EXPECT_EQ(withAhead, measuredOnTheTick);
    EXPECT_GT(foundOnTheComments, withAhead.size() / 2) << "the ticks found the widths measured";
}

// After a jump the tick measures what is due at once; measuring ahead catches up from there.
TEST_F(MeasureAheadTest, AfterAJumpTheTickMeasuresWhatIsDueAndTheWorkerTakesOver)
{
    NotingMeasurer measurer;
    auto view = preparedView(measurer);
    player->playTime = 60;
    view->onTimeCount();
    const int atTheJump = measurer.onMain.load();
    EXPECT_GT(atTheJump, 0);
    ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    for (int tick = 0; tick < 20; ++tick) {
        player->playTime += 0.5f;
        view->onTimeCount();
        ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    }
    EXPECT_EQ(measurer.onMain.load(), atTheJump);
    view.reset();
}

// A view that goes while a worker measures for it: the worker stops after the text in hand and
// never touches the measurer again, so the measurer may go with the view.
TEST_F(MeasureAheadTest, AViewGoingWhileAWorkerMeasuresLeavesTheMeasurerAlone)
{
    auto measurer = std::make_unique<NotingMeasurer>(std::chrono::milliseconds(2));
    auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration(5));
    auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                              std::make_unique<DanmakuRecordingCanvas>(), measurer.get());
    view->setDelegate(player);
    std::vector<std::shared_ptr<DanmakuSource>> dense;
    for (int i = 0; i < 2000; ++i)
        dense.push_back(DanmakuSource::createWithP(std::to_string(10000 + i) + ",0,0,ffffff,1", "评论" + std::to_string(i)));
    view->prepareDanmakuSources(dense);
    ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    player->playTime = 9.5f;
    view->onTimeCount();   // nothing due yet; the worker starts on the next three seconds
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (measurer->elsewhere.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(measurer->elsewhere.load(), 0);
    view.reset();
    const int atTheEnd = measurer->elsewhere.load();
    measurer.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LT(atTheEnd, 128) << "the worker was meant to be stopped midway";
}

}

namespace {

// What the drawn comments look like: enough to tell a comment's row, width and motion.
struct Drawn {
    float time;
    double width;
    float px;
    float py;
    float remainTime;
    bool isShowing;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> drawnBy(DanmakuView& view)
{
    std::vector<Drawn> drawn;
    for (const auto& model : view.renderer().drawArray())
        drawn.push_back({ model->time, model->size.width, model->px, model->py, model->remainTime, model->isShowing });
    return drawn;
}

// Thirty comments a second for twenty seconds, more than the rows take, every third text one
// that has to be laid out (a kerned pair or an emoji), the others plain.
std::vector<std::shared_ptr<DanmakuSource>> denseRecords()
{
    static const char* texts[] = { "主播", "666", "AV", "加油", "哈哈", "😀", "前方高能", "好看", "Wave" };
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int i = 0; i < 600; ++i) {
        const int type = i % 10 == 8 ? 1 : i % 10 == 9 ? 2 : 0;
        sources.push_back(DanmakuSource::createWithP(std::to_string(i * 33 + (i * 7) % 11) + "," + std::to_string(type) + ",0,ffffff,1",
                                                     std::string(texts[(i * 5) % 9]) + std::to_string(i)));
    }
    return sources;
}

// Jobs held until the test runs them (on the main thread, which measures as a worker would).
struct HeldJobs {
    std::vector<std::function<void()>> jobs;
    void runAll()
    {
        auto now = std::move(jobs);
        jobs.clear();
        for (auto& job : now)
            job();
    }
};

}

// A tick after a jump that meets a text it would have to lay out stops its admission there and
// leaves the rest to the main loop once a worker has measured those texts. Whatever comes first
// (the worker's hand-back, the next tick, a pause), the same comments end up drawn, in the same
// rows, with the same widths and motion as when the tick measured every text itself; a
// hand-back that comes after the tick already finished changes nothing.
TEST_F(MeasureAheadTest, AJumpTickLeavesTextsToLayOutToAWorkerAndWhatShowsStaysTheSame)
{
    enum class First { WorkerHandsBack, NextTick, Pause };
    for (First first : { First::WorkerHandsBack, First::NextTick, First::Pause }) {
        SCOPED_TRACE(static_cast<int>(first));
        ui::TextMetrics::forgetMeasuredSizes();
        MainThreadMeasurer onTheTick;
        auto reference = preparedView(onTheTick, denseRecords());
        DanmakuTextMetricsMeasurer measurer;
        auto view = preparedView(measurer, denseRecords());
        HeldJobs held;
        for (auto* each : { reference.get(), view.get() })
            each->setAheadQueueForTesting([&held](std::function<void()> job) { held.jobs.push_back(std::move(job)); });

        player->playTime = 10;
        reference->onTimeCount();
        view->onTimeCount();
        ASSERT_TRUE(view->renderer().hasPendingAdmission()) << "no text of the jump's second needed laying out";
        EXPECT_LT(view->renderer().drawArray().size(), reference->renderer().drawArray().size());

        switch (first) {
        case First::WorkerHandsBack:
            held.runAll();
            ASSERT_TRUE(fnd::RunLoop::main().settle(20));
            EXPECT_FALSE(view->renderer().hasPendingAdmission());
            EXPECT_EQ(drawnBy(*view), drawnBy(*reference));
            break;
        case First::NextTick:
            break;
        case First::Pause:
            reference->renderer().pauseRenderer();
            view->renderer().pauseRenderer();
            EXPECT_EQ(drawnBy(*view), drawnBy(*reference));
            break;
        }
        for (int tick = 0; tick < 6; ++tick) {
            player->playTime += 0.5f;
            // The tick first finishes what is left of the last one's admission, if anything.
            reference->onTimeCount();
            view->onTimeCount();
            // A late hand-back finds the admission it was for finished and leaves a newer one
            // to its own.
            held.runAll();
            ASSERT_TRUE(fnd::RunLoop::main().settle(20));
            EXPECT_EQ(drawnBy(*view), drawnBy(*reference)) << "tick " << tick;
        }
        EXPECT_GT(reference->renderer().drawArray().size(), 20u);
        view.reset();
        reference.reset();
    }
}

