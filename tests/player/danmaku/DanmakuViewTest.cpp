/*
 * Tests the comment filter, list insertion and preparation, then the overlay's control flow on a
 * recording canvas. ViewTest gives each view a ManualQueue as its background, so preparing,
 * sending and periodic refiltering each leave a job that lands only when the test runs it, in
 * whatever order the test picks; this lets tests check that results computed on a replaced list
 * are dropped. FakePlayer sets the play time and buffering that ticks read, and counts prepare
 * callbacks. Tests either advance the main run loop's virtual clock to fire the timer, or call
 * onTimeCount directly for one tick.
 */
#include "DanmakuTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFilter.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTime.h"
#include "player/danmaku/DanmakuView.h"

#include <gtest/gtest.h>

#include <deque>

using namespace danmakutest;

namespace {

// A delegate the tests drive: ticks read playTime and buffering, and prepared counts completed
// preparations.
class FakePlayer : public DanmakuDelegate {
public:
    float playTime = 0;
    bool buffering = false;
    int prepared = 0;
    float danmakuViewGetPlayTime(DanmakuView&) override { return playTime; }
    bool danmakuViewIsBuffering(DanmakuView&) override { return buffering; }
    void danmakuViewPerpareComplete(DanmakuView&) override { ++prepared; }
};

std::vector<float> timesOf(const DanmakuList::Tail& tail)
{
    std::vector<float> times;
    for (std::size_t i = 0; i < tail.size(); ++i)
        times.push_back(tail[i]->time);
    return times;
}

std::vector<float> timesOf(const std::shared_ptr<const DanmakuList>& list)
{
    return timesOf(DanmakuList::all(list));
}

// A source at `ms` milliseconds; prepared models carry the time in seconds, so record(2500)
// becomes 2.5. A type of -1 makes the record unusable.
std::shared_ptr<DanmakuSource> record(int ms, int type = 0, const char* text = "hi")
{
    return DanmakuSource::createWithP(std::to_string(ms) + "," + std::to_string(type) + ",0,ffffff,1", text);
}

TEST(DanmakuFilter, KeepsTheTailThatIsNotYetPast)
{
    auto configuration = playerConfiguration();
    std::vector<std::shared_ptr<DanmakuBaseModel>> models;
    for (int i = 1; i <= 5; ++i)
        models.push_back(comment(0, static_cast<float>(i), 1, configuration));
    auto list = listOf(models);
    // The filter keeps each comment whose time is at or after t: 3 keeps the comment at 3, 3.5
    // drops it, and 6 is past every comment.
    struct { float t; std::vector<float> tail; } cases[] = {
        { 3.5f, { 4, 5 } }, { 0.5f, { 1, 2, 3, 4, 5 } }, { 6, {} }, { 3, { 3, 4, 5 } }, { 5, { 5 } }, { 1.5f, { 2, 3, 4, 5 } },
    };
    DanmakuFilter filter;
    for (auto& tc : cases) {
        DanmakuTime time;
        time.time = tc.t;
        EXPECT_EQ(timesOf(filter.filterDanmakus(list, time)), tc.tail) << tc.t;
    }
    DanmakuTime time;
    time.time = 1.5f;
    // A two-comment list at 1.5 keeps only 2; an empty list and a null list both give an empty
    // tail.
    EXPECT_EQ(timesOf(filter.filterDanmakus(listOf({ models[0], models[1] }), time)), (std::vector<float> { 2 }));
    EXPECT_TRUE(filter.filterDanmakus(listOf({}), time).empty());
    EXPECT_TRUE(filter.filterDanmakus(nullptr, time).empty());
}

TEST(DanmakuList, InsertsAfterEqualTimes)
{
    auto configuration = playerConfiguration();
    auto base = listOf({ comment(0, 5, 1, configuration), comment(0, 7, 1, configuration), comment(0, 9, 1, configuration) });
    // Each case is {time inserted, index it lands at}: a 7 goes after the existing 7 at index 2,
    // and a 10 goes to the end.
    struct { float time; std::size_t at; } cases[] = { { 7, 2 }, { 9, 3 }, { 4, 0 }, { 10, 3 }, { 6, 1 } };
    for (auto tc : cases) {
        auto model = comment(1, tc.time, 1, configuration);
        auto list = base->inserting(model);
        ASSERT_EQ(list->size(), 4u);
        EXPECT_EQ((*list)[tc.at], model) << tc.time;
        // inserting returns a new list; the base keeps its three models.
        EXPECT_EQ(base->size(), 3u);
    }
    auto only = comment(1, 3, 1, configuration);
    auto single = std::make_shared<const DanmakuList>()->inserting(only);
    ASSERT_EQ(single->size(), 1u);
    EXPECT_EQ((*single)[0], only);
}

TEST(DanmakuList, PrepareSortsUsableRecordsAndKeepsTheOrderOfEqualTimes)
{
    auto configuration = playerConfiguration();
    // A null source, a p-string with no fields and a type of -1 are all dropped; b1 and b2 share
    // 2000 ms and keep their record order.
    std::vector<std::shared_ptr<DanmakuSource>> sources {
        record(3000, 0, "c"), nullptr, record(1000, 0, "a"), DanmakuSource::createWithP("bad", "x"),
        record(2000, 1, "b1"), record(2000, 2, "b2"), record(500, -1, "gone"),
    };
    auto list = DanmakuList::prepare(sources, configuration);
    std::vector<std::string> texts;
    for (auto& model : list->models())
        texts.push_back(*model->text);
    EXPECT_EQ(texts, (std::vector<std::string> { "a", "b1", "b2", "c" }));
    // keys hold times in seconds: index 1 is b1 at 2.0.
    EXPECT_EQ(list->keys()[1].time, 2.0f);
}

TEST(DanmakuList, LongListsAreSortedByTimeThenRecordOrder)
{
    auto configuration = playerConfiguration();
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    // Times run from -500 to 2500 ms, so 20000 records share about 3001 values and ties are
    // common; the text is the record index, which lets the check confirm that ties keep record
    // order.
    for (int i = 0; i < 20000; ++i)
        sources.push_back(DanmakuSource::createWithP(std::to_string((i * 7919) % 3001 - 500) + ",0,0,ffffff,1", std::to_string(i)));
    auto list = DanmakuList::prepare(sources, configuration);
    ASSERT_EQ(list->size(), 20000u);
    for (std::size_t i = 1; i < list->size(); ++i) {
        const auto& a = *(*list)[i - 1];
        const auto& b = *(*list)[i];
        ASSERT_TRUE(a.time < b.time || (a.time == b.time && std::stoi(*a.text) < std::stoi(*b.text))) << i;
    }
    // i = 0 gives 0 % 3001 - 500 = -500 ms, the earliest possible time, so negative times are kept
    // and sort first.
    EXPECT_EQ((*list)[0]->time, -0.5f);
}

// Runs background jobs only when the test says so, in the order it chooses.
class ManualQueue {
public:
    std::deque<DanmakuView::Job> jobs;
    DanmakuView::Background background()
    {
        // Captures the queue, so the queue must outlive every view built with it.
        return [this](DanmakuView::Job job) { jobs.push_back(std::move(job)); };
    }
    // Runs job `index` and lands its result on the main thread.
    void run(std::size_t index = 0)
    {
        // The job is taken out before it runs, so any jobs it or its continuation queue do not
        // shift the index.
        auto job = std::move(jobs.at(index));
        jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
        // job() does the worker part and returns the continuation; calling that continuation is
        // the landing on the main thread.
        auto then = job();
        then();
    }
    void runAll()
    {
        // Keeps taking the front job, including any that a landing queues.
        while (!jobs.empty())
            run();
    }
};

class ViewTest : public testing::Test {
protected:
    ViewTest()
    {
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(clock);
        configuration->duration = 5;
        view = makeView();
        view->setDelegate(player);
    }
    ~ViewTest() override
    {
        view.reset();
        // Lets what is left on the run loop finish once the view is gone, then clears the loop for
        // the next test.
        fnd::RunLoop::main().settle(10);
        fnd::RunLoop::main().reset();
    }

    std::shared_ptr<DanmakuView> makeView()
    {
        // Every view shares the fixture's configuration, measurer and queue; a view made here has
        // no delegate until a test sets one.
        auto made = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                                  std::make_unique<DanmakuRecordingCanvas>(), &measurer);
        made->setBackgroundForTesting(queue.background());
        return made;
    }
    // Relies on makeView giving each view a DanmakuRecordingCanvas.
    DanmakuRecordingCanvas& canvas() { return static_cast<DanmakuRecordingCanvas&>(view->canvas()); }

    void prepareNow(std::vector<std::shared_ptr<DanmakuSource>> sources)
    {
        view->prepareDanmakuSources(std::move(sources));
        // Runs every queued job, so when this returns the list is installed and the delegate has
        // been told.
        queue.runAll();
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<DanmakuConfiguration> configuration
        = std::make_shared<DanmakuConfiguration>(playerConfiguration(5));
    DanmakuFixedWidthMeasurer measurer { 10 };
    ManualQueue queue;
    std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
    std::shared_ptr<DanmakuView> view;
};

TEST_F(ViewTest, IsAClearOverlayThatIgnoresTouches)
{
    EXPECT_EQ(view->backgroundColor(), ui::Color::clear());
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->frameInterval(), 0.5f);
    EXPECT_FALSE(view->isPrepared());
    EXPECT_EQ(view->renderer().canvasWidth(), 375);
    EXPECT_EQ(view->renderer().lrRetainer().maxPyIndex(), 12);
}

TEST_F(ViewTest, PrepareInstallsTheSortedListAndTellsTheDelegate)
{
    view->prepareDanmakuSources({ record(3000), record(1000), record(2000) });
    // Preparation runs as a job: until it lands, nothing is installed.
    EXPECT_FALSE(view->isPrepared());
    EXPECT_EQ(view->danmakus(), nullptr);
    queue.runAll();
    EXPECT_TRUE(view->isPrepared());
    // A fresh list marks the overlay for a refilter on its next tick.
    EXPECT_TRUE(view->isPreFilter());
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 2, 3 }));
    EXPECT_EQ(player->prepared, 1);
}

TEST_F(ViewTest, PrepareFromDictionariesSkipsOtherElements)
{
    // Elements 7 and "x" are not dictionaries, and the last one has a number for p; only the two
    // usable ones stay, sorted so that "a" at 1 s, of type 1, comes first.
    view->prepareDanmakus(fnd::Value::parse(R"([{"p":"2000,0,0,ff0000,1","m":"b"}, 7, "x",
                                               {"p":"1000,1,0,00ff00,2","m":"a"}, {"p":5,"m":"n"}])"));
    queue.runAll();
    ASSERT_EQ(view->danmakus()->size(), 2u);
    EXPECT_EQ(*(*view->danmakus())[0]->text, "a");
    EXPECT_EQ((*view->danmakus())[0]->danmakuType, 1u);
}

TEST_F(ViewTest, StartNeedsADelegateAndAPreparedList)
{
    // With no delegate, start must not play even with a prepared list.
    view->setDelegate({});
    prepareNow({ record(1000) });
    view->start();
    EXPECT_FALSE(view->isPlaying());

    view->setDelegate(player);
    auto fresh = makeView();
    fresh->setDelegate(player);
    fresh->start();
    EXPECT_FALSE(fresh->isPlaying()) << "never prepared";

    view->start();
    EXPECT_TRUE(view->isPlaying());
    ASSERT_NE(view->timer(), nullptr);
    // Common modes keep the timer firing while the run loop tracks a scroll.
    EXPECT_EQ(view->timer()->modes(), fnd::TimerModes::Common);
    EXPECT_EQ(view->timer()->interval(), 0.5);
}

TEST_F(ViewTest, TickFiresAtOnceAndEveryHalfSecondAlsoWhileScrolling)
{
    prepareNow({ record(10200) });
    player->playTime = 10;
    view->start();
    EXPECT_EQ(canvas().subviews().size(), 1u) << "the first tick runs at once";
    // The first tick runs inside start and counts half a second.
    EXPECT_EQ(view->timeCount(), 0.5f);
    fnd::RunLoop::main().setMode(fnd::RunLoopMode::Tracking);
    fnd::RunLoop::main().advance(1.0);
    fnd::RunLoop::main().setMode(fnd::RunLoopMode::Default);
    // Two more ticks fall within a second in tracking mode: 0.5 + 2 × 0.5 = 1.5.
    EXPECT_EQ(view->timeCount(), 1.5f);
}

TEST_F(ViewTest, TickWithPlayTimeZeroDoesNothing)
{
    prepareNow({ record(100) });
    player->playTime = 0;
    view->start();
    fnd::RunLoop::main().advance(2.0);
    // At a play time of 0, ticks count nothing, refilter nothing and draw nothing.
    EXPECT_EQ(view->timeCount(), 0);
    EXPECT_TRUE(view->isPreFilter());
    EXPECT_TRUE(view->renderer().drawArray().empty());
}

TEST_F(ViewTest, RefiltersAtOnceOnlyAfterAJumpOrANewList)
{
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int s = 1; s <= 30; ++s)
        sources.push_back(record(s * 1000));
    prepareNow(sources);
    // From 10, a step of 2 s keeps the old tail, while a step of 8 s or any step back refilters at
    // once; 9.5 after 9 keeps the tail that starts at 9.
    struct Step {
        float playTime;
        float firstOfTail;
    } steps[] = {
        { 10, 10 },   // new list
        { 10, 10 },   // same time: no refilter
        { 12, 10 },   // 2 s on: no refilter
        { 18, 18 },   // more than 5 s on
        { 9, 9 },     // back
        { 9.5f, 9 },
    };
    for (auto step : steps) {
        player->playTime = step.playTime;
        // The tick is called directly, one per step, so no timer is involved.
        view->onTimeCount();
        ASSERT_FALSE(view->curDanmakus().empty());
        EXPECT_EQ(view->curDanmakus()[0]->time, step.firstOfTail) << step.playTime;
        EXPECT_FALSE(view->isPreFilter());
    }
}

TEST_F(ViewTest, DrawnCommentsAgeHalfASecondPerTickEvenWhenTheTimeStands)
{
    prepareNow({ record(10000) });
    player->playTime = 10;
    view->onTimeCount();
    auto drawn = view->renderer().drawArray();
    ASSERT_EQ(drawn.size(), 1u);
    view->onTimeCount();
    view->onTimeCount();
    // Two ticks after the one that drew it, the comment has 4 s left, though the play time never
    // moved.
    EXPECT_FLOAT_EQ(drawn[0]->remainTime, 4.0f);
}

TEST_F(ViewTest, PeriodicRefilterEveryEleventhTickRunsInTheBackground)
{
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int s = 1; s <= 30; ++s)
        sources.push_back(record(s * 1000));
    prepareNow(sources);
    player->playTime = 1;
    // Ten ticks from play time 1 in half-second steps, each too small to refilter at once, so no
    // job is queued and the tail still starts at 1.
    for (int i = 0; i < 10; ++i) {
        view->onTimeCount();
        player->playTime += 0.5f;
    }
    EXPECT_TRUE(queue.jobs.empty());
    EXPECT_EQ(view->curDanmakus()[0]->time, 1);
    view->onTimeCount();   // the 11th: play time 6
    // The eleventh tick resets the tick count and hands the refilter to the background; the tail
    // moves to 6 only when that job lands.
    EXPECT_EQ(view->timeCount(), 0);
    ASSERT_EQ(queue.jobs.size(), 1u);
    queue.run();
    EXPECT_EQ(view->curDanmakus()[0]->time, 6);
}

TEST_F(ViewTest, RefilterOfAReplacedListIsDropped)
{
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int s = 1; s <= 30; ++s)
        sources.push_back(record(s * 1000));
    prepareNow(sources);
    player->playTime = 1;
    for (int i = 0; i < 11; ++i) {
        view->onTimeCount();
        player->playTime += 0.5f;
    }
    ASSERT_EQ(queue.jobs.size(), 1u);
    // The send queues a second job behind the refilter.
    view->sendDanmakuSource(record(20500, 1));
    queue.run(1);   // the send lands first
    auto installed = view->danmakus();
    // This refilter was computed on the list the send replaced, so its result is dropped and the
    // overlay stays marked for a refilter.
    queue.run(0);   // then the refilter of the old list
    EXPECT_TRUE(view->isPreFilter());
    EXPECT_NE(view->curDanmakus().list, nullptr);
    EXPECT_NE(view->curDanmakus().list.get(), installed.get()) << "kept the old tail until the next tick";
    // The next tick refilters on the installed list.
    view->onTimeCount();
    EXPECT_EQ(view->curDanmakus().list.get(), installed.get());
}

TEST_F(ViewTest, PauseAndStop)
{
    prepareNow({ record(10000), record(10100) });
    player->playTime = 10;
    view->start();
    auto timer = view->timer();
    player->buffering = true;
    // A pause while the player buffers is ignored.
    view->pause();
    EXPECT_TRUE(view->isPlaying()) << "pause while buffering changes nothing";
    player->buffering = false;
    view->pause();
    EXPECT_FALSE(view->isPlaying());
    EXPECT_EQ(view->timer(), nullptr);
    // Pause drops the timer and invalidates it.
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(view->renderer().drawArray().size(), 2u) << "paused comments stay";
    // A second pause does nothing, and start then resumes.
    view->pause();
    view->start();
    EXPECT_TRUE(view->isPlaying());
    view->stop();
    EXPECT_FALSE(view->isPlaying());
    // Stop clears both the renderer's drawn models and the canvas.
    EXPECT_TRUE(view->renderer().drawArray().empty());
    EXPECT_TRUE(canvas().subviews().empty());
}

TEST_F(ViewTest, SendPutsTheCommentInTimeOrder)
{
    // Each case gives the list in ms, the sent time in ms, and the expected times after the send.
    struct { std::vector<int> list; int sent; std::vector<float> expected; } cases[] = {
        { { 5000, 7000, 9000 }, 7000, { 5, 7, 7, 9 } },
        { { 5000, 7000, 9000 }, 9000, { 5, 7, 9, 9 } },
        { {}, 3000, { 3 } },
    };
    for (auto& tc : cases) {
        // A fresh view for each case, so earlier sends do not carry over; its delegate stays
        // unset.
        view = makeView();
        std::vector<std::shared_ptr<DanmakuSource>> sources;
        for (int ms : tc.list)
            sources.push_back(record(ms));
        prepareNow(sources);
        view->sendDanmakuSource(DanmakuSource::createWithP(std::to_string(tc.sent) + ",1,1,fe4b83,0111", "mine"));
        queue.runAll();
        EXPECT_EQ(timesOf(view->danmakus()), tc.expected);
        EXPECT_TRUE(view->isPreFilter());
        // The sent comment sits after the comments of its time.
        auto& list = *view->danmakus();
        std::size_t at = 0;
        // Finds the sent comment by its text; every case contains it.
        while (*list[at]->text != "mine")
            ++at;
        // The sent comment is either last or followed by a later time, so it comes after every
        // comment of its own time.
        EXPECT_TRUE(at + 1 == list.size() || list[at + 1]->time > list[at]->time);
        EXPECT_FALSE(list[at]->isSelfID);
    }
}

TEST_F(ViewTest, UnusableSentCommentChangesNothing)
{
    prepareNow({ record(1000) });
    auto before = view->danmakus();
    // A type of -1 and a three-field p-string are rejected before any job: nothing is queued, and
    // the installed list is the same object.
    view->sendDanmakuSource(DanmakuSource::createWithP("1000,-1,0,ffffff,1", "x"));
    view->sendDanmakuSource(DanmakuSource::createWithP("1000,0,0", "x"));
    EXPECT_TRUE(queue.jobs.empty());
    EXPECT_EQ(view->danmakus(), before);
}

TEST_F(ViewTest, SentToAnUnpreparedOverlayIsStoredButDoesNotPlay)
{
    // Sent with no list: the comment is kept, but the view is not prepared.
    view->sendDanmakuSource(record(1000, 1));
    queue.runAll();
    EXPECT_FALSE(view->isPrepared());
    view->start();
    EXPECT_FALSE(view->isPlaying());
    // Kept until the overlay starts with a list.
    prepareNow({});
    // Starting with the empty list queues the merge, after which the list holds only the sent
    // comment at 1 s.
    view->start();
    queue.runAll();
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1 }));
}

TEST_F(ViewTest, ACommentWhoseMomentWentByBeforeTheOverlayStartedShowsWhenItStarts)
{
    // Posted at 3 s, timed at 4 s; the list comes at 15 s, when its moment is long past.
    player->playTime = 3;
    view->sendDanmakuSource(record(4000, 1, "mine"));
    queue.runAll();
    player->playTime = 15;
    // Prepared at 15 s, but the sent comment is not in the list yet.
    prepareNow({ record(1000), record(20000) });
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 20 })) << "it waits for the overlay to start";
    view->start();
    queue.runAll();
    // When start merges it, its time of 4 s is long past, so it is placed postedLead after the
    // play time of 15.
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 15 + DanmakuView::postedLead, 20 }));
    // The next tick shows it.
    fnd::RunLoop::main().advance(0.5);
    ASSERT_EQ(view->renderer().drawArray().size(), 1u);
    EXPECT_EQ(*view->renderer().drawArray()[0]->text, "mine");

    // One a second or more ahead when the overlay starts keeps its moment: the list came within
    // the play time's step.
    view = makeView();
    view->setDelegate(player);
    player->playTime = 3;
    view->sendDanmakuSource(record(4000, 1, "soon"));
    prepareNow({});
    view->start();
    queue.runAll();
    // Posted 1 s ahead of the play time of 3, so it keeps its time of 4.
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 4 }));
}

TEST_F(ViewTest, ACommentDueBeforeTheNextStepOfTheClockWhenTheOverlayStartsIsSeenByATick)
{
    // Posted at 3 s, timed at 4 s; the overlay starts at 3.5 s. Its first tick runs before the
    // comment is in the list, and the play time's next step is 4.5 s: left at 4 s, no tick
    // would ever see it.
    player->playTime = 3;
    view->sendDanmakuSource(record(4000, 1, "mine"));
    player->playTime = 3.5f;
    prepareNow({ record(10000) });
    view->start();
    queue.runAll();
    // It is only 0.5 s ahead at start, less than the 1 s that keeps a time, so it is moved to 3.5
    // + postedLead.
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 3.5f + DanmakuView::postedLead, 10 }));
    player->playTime = 4.5f;
    fnd::RunLoop::main().advance(0.5);
    ASSERT_EQ(view->renderer().drawArray().size(), 1u);
    EXPECT_EQ(*view->renderer().drawArray()[0]->text, "mine");
}

TEST_F(ViewTest, OverlappingSendsKeepBothComments)
{
    prepareNow({ record(1000), record(5000) });
    // Two rounds, each sending 2 s and 3 s and letting either job land first; both rounds'
    // comments stay, giving 1, 2, 2, 3, 3, 5.
    for (std::size_t first : { 0u, 1u }) {
        view->sendDanmakuSource(record(2000, 1, "one"));
        view->sendDanmakuSource(record(3000, 1, "two"));
        ASSERT_EQ(queue.jobs.size(), 2u);
        queue.run(first);   // either lands first
        queue.runAll();
    }
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 2, 2, 3, 3, 5 }));
}

TEST_F(ViewTest, CommentSentWhileAListIsPreparedIsMergedIntoIt)
{
    // Job 0 is the preparation and job 1 the send.
    view->prepareDanmakuSources({ record(1000), record(5000) });
    view->sendDanmakuSource(record(3000, 1, "mine"));
    // The preparation lands, then the overlay starts and the comment joins the list.
    queue.run(0);
    queue.runAll();
    view->start();
    queue.runAll();
    // The comment sent during the preparation joins the list at start.
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 3, 5 }));

    // And the other way round.
    view->sendDanmakuSource(record(4000, 1, "later"));
    // Now the send is job 0 and the preparation is job 1.
    view->prepareDanmakuSources({ record(2000) });
    queue.run(0);   // the send, computed on the list the preparation replaced: dropped
    EXPECT_EQ(view->danmakus(), nullptr);
    queue.runAll();
    // The new list of 2 gets both sent comments: 3 from earlier, and 4, whose own job was dropped.
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 2, 3, 4 }));
}

TEST_F(ViewTest, CommentSentBeforeTheListArrivesIsKept)
{
    // The user posts before the comment list has come from the server.
    view->sendDanmakuSource(record(3000, 1, "mine"));
    queue.runAll();
    prepareNow({ record(1000), record(5000) });
    view->start();
    // start queues the merge of the comment held since before the list arrived.
    queue.runAll();
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 1, 3, 5 }));
}

TEST_F(ViewTest, NewerPreparationWins)
{
    view->prepareDanmakuSources({ record(1000) });
    view->prepareDanmakuSources({ record(2000) });
    // The newer preparation lands first; the older one lands afterwards and is dropped, and the
    // delegate is told only once.
    queue.run(1);
    queue.run(0);
    EXPECT_EQ(timesOf(view->danmakus()), (std::vector<float> { 2 }));
    EXPECT_EQ(player->prepared, 1);
}

TEST_F(ViewTest, DelegateIsHeldWeakly)
{
    prepareNow({ record(10000) });
    player->playTime = 10;
    view->start();
    std::weak_ptr<FakePlayer> weak = player;
    // The view does not keep the player alive.
    player.reset();
    EXPECT_TRUE(weak.expired());
    fnd::RunLoop::main().advance(1.0);   // ticks find no delegate and do nothing
    // Still 0.5 from the tick inside start: later ticks find no delegate.
    EXPECT_EQ(view->timeCount(), 0.5f);
}

TEST_F(ViewTest, DestroyingTheViewStopsItsTimer)
{
    prepareNow({ record(10000) });
    player->playTime = 10;
    view->start();
    auto timer = view->timer();
    std::weak_ptr<DanmakuView> weak = view;
    view.reset();
    // The timer does not keep the view alive, and destroying the view invalidates the timer;
    // advancing afterwards must fire nothing into it.
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
    fnd::RunLoop::main().advance(2.0);
}

TEST_F(ViewTest, ResultsLandingAfterTheViewIsGoneAreDropped)
{
    view->prepareDanmakuSources({ record(1000) });
    view->sendDanmakuSource(record(2000));
    // Both jobs are still queued when the view is released; the test only checks that running them
    // completes.
    view.reset();
    queue.runAll();
}

TEST_F(ViewTest, FrameChangeRelaysTheCanvas)
{
    prepareNow({ record(10000, 2) });
    player->playTime = 10;
    view->onTimeCount();
    // A type 2 comment sits at py 275 in a 300-high view.
    ASSERT_EQ(view->renderer().drawArray()[0]->py, 275);
    view->setFrame({ 0, 0, 667, 200 });
    EXPECT_EQ(view->renderer().canvasWidth(), 667);
    // py moves by the same 100 points the height lost.
    EXPECT_EQ(view->renderer().drawArray()[0]->py, 175);
}

// The real global queue: work runs on a worker and lands through the main loop.
TEST(DanmakuViewGlobalQueue, PrepareAndSendLandThroughTheMainLoop)
{
    // Unlike in the fixture, prepare and send go to the real background, so the test waits on the
    // main loop for them to land.
    fnd::RunLoop::main().reset();
    fnd::RunLoop::main().setClock(std::make_shared<fnd::VirtualClock>());
    DanmakuFixedWidthMeasurer measurer;
    auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 0, 375, 300 },
                                              std::make_shared<DanmakuConfiguration>(playerConfiguration()),
                                              std::make_unique<DanmakuRecordingCanvas>(), &measurer);
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    // 1000 records spread over 0 to 99999 ms, out of order.
    for (int i = 0; i < 1000; ++i)
        sources.push_back(record((i * 7919) % 100000));
    auto player = std::make_shared<FakePlayer>();
    view->setDelegate(player);
    view->prepareDanmakuSources(sources);
    view->sendDanmakuSource(record(500, 1, "mine"));
    // settle must report that the loop drained within its limit; it is called again after start so
    // the merge of the sent comment can land.
    ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    ASSERT_TRUE(view->isPrepared());
    view->start();
    ASSERT_TRUE(fnd::RunLoop::main().settle(20));
    // The 1000 records plus the one sent comment.
    EXPECT_EQ(view->danmakus()->size(), 1001u);
    EXPECT_TRUE(std::is_sorted(view->danmakus()->models().begin(), view->danmakus()->models().end(),
                               [](auto& a, auto& b) { return a->time < b->time; }));
    view.reset();
    fnd::RunLoop::main().reset();
}

}
