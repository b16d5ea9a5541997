#include "DanmakuTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFixedWidthMeasurer.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRecordingLabel.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

using namespace danmakutest;

namespace {

// Plays like the video view: the play time moves in steps of one second.
class SteppingPlayer : public DanmakuDelegate {
public:
    float playTime = 0;
    int ticks = 0;
    float lastTickTime = 0;
    float danmakuViewGetPlayTime(DanmakuView&) override
    {
        ++ticks;
        lastTickTime = playTime;
        return playTime;
    }
    bool danmakuViewIsBuffering(DanmakuView&) override { return false; }
};

struct Violations {
    int overLimit = 0;
    int overScrollingLimit = 0;
    int overlaps = 0;
    int dueButDropped = 0;
    int neighbours = 0;   // pairs of labels seen side by side in one row
    std::string first;
    void note(const std::string& what)
    {
        if (first.empty())
            first = what;
    }
};

TEST(DanmakuPlaySimulation, TenMinutesOfTwentyThousandComments)
{
    auto clock = std::make_shared<fnd::VirtualClock>();
    auto& loop = fnd::RunLoop::main();
    loop.reset();
    loop.setClock(clock);

    auto configuration = std::make_shared<DanmakuConfiguration>(playerConfiguration(5.35));
    configuration->isShowLineWhenSelf = true;   // so that the user's comments take their privileges
    DanmakuFixedWidthMeasurer measurer(13);
    auto view = std::make_shared<DanmakuView>(ui::Rect { 0, 30, 375, 300 }, configuration,
                                              std::make_unique<DanmakuRecordingCanvas>(), &measurer);
    // Background work lands on the next turn of the loop: deterministic, still asynchronous.
    view->setBackgroundForTesting([](DanmakuView::Job job) { fnd::RunLoop::main().post(job()); });
    auto player = std::make_shared<SteppingPlayer>();
    view->setDelegate(player);

    std::mt19937 random(20240607);
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    for (int i = 0; i < 20000; ++i) {
        int ms = std::uniform_int_distribution<int>(0, 599999)(random);
        int roll = std::uniform_int_distribution<int>(0, 9)(random);
        int type = roll < 8 ? 0 : roll == 8 ? 1 : 2;
        int length = std::uniform_int_distribution<int>(1, 24)(random);
        sources.push_back(DanmakuSource::createWithP(std::to_string(ms) + "," + std::to_string(type) + ",0,ffffff," + std::to_string(i),
                                                     std::string(static_cast<size_t>(length), 'w')));
    }
    view->prepareDanmakuSources(sources);
    loop.runOnce();
    ASSERT_TRUE(view->isPrepared());
    ASSERT_EQ(view->danmakus()->size(), 20000u);

    double start = loop.now();
    auto progress = fnd::Timer::scheduled(1.0, true, [&](fnd::Timer&) {
        player->playTime = static_cast<float>(std::floor(fnd::RunLoop::main().now() - start + 1e-6));
    }, fnd::TimerModes::Common);
    view->start();

    std::set<const DanmakuBaseModel*> everShown;
    Violations v;
    const double width = 375;
    int sent = 0;
    int lastTick = player->ticks;
    for (int step = 0; step < 6000; ++step) {
        loop.advance(0.1);
        if (step % 300 == 150 && sent < 20) {
            // The user posts a comment a second ahead, as the detail screen does.
            int ms = static_cast<int>(player->playTime * 1000) + 1000;
            view->sendDanmakuSource(DanmakuSource::createWithP(std::to_string(ms) + ",1,1,fe4b83,0111", "我的评论"));
            ++sent;
        }

        const auto& drawn = view->renderer().drawArray();
        int shown = 0, shownScrolling = 0;
        std::map<float, std::vector<std::pair<double, double>>> rows[3];
        for (const auto& d : drawn) {
            if (!d->isShowing)
                continue;
            everShown.insert(d.get());
            if (d->isSelfID)
                continue;
            ++shown;
            shownScrolling += d->danmakuType == 0;
            if (d->label->alpha() <= 0)
                continue;
            ui::Rect f = d->label->presentationFrame();
            double left = std::max(0.0, f.x()), right = std::min(width, f.x() + f.width());
            if (right > left)
                rows[d->danmakuType][static_cast<float>(f.y())].push_back({ left, right });
        }
        if (shown > 45) {
            ++v.overLimit;
            v.note("more than 45 drawn at " + std::to_string(loop.now()));
        }
        if (shownScrolling > 31) {
            ++v.overScrollingLimit;
            v.note("more than 31 scrolling at " + std::to_string(loop.now()));
        }
        for (auto& byType : rows) {
            for (auto& [y, spans] : byType) {
                std::sort(spans.begin(), spans.end());
                for (std::size_t i = 1; i < spans.size(); ++i) {
                    ++v.neighbours;
                    if (spans[i].first < spans[i - 1].second - 0.5) {
                        ++v.overlaps;
                        v.note("overlap in row " + std::to_string(y) + " at " + std::to_string(loop.now()));
                    }
                }
            }
        }

        if (player->ticks == lastTick)
            continue;
        lastTick = player->ticks;
        // Right after a tick: every comment due now is shown, or the walk had reached a limit,
        // or it was tried and found every row taken.
        float t = player->lastTickTime;
        if (t <= 0)
            continue;
        std::size_t scrollingDrawn = 0;
        for (const auto& d : drawn)
            scrollingDrawn += d->danmakuType == 0;
        const auto& list = *view->danmakus();
        auto first = std::lower_bound(list.models().begin(), list.models().end(), t,
                                      [](const auto& d, float time) { return d->time < time; });
        for (auto it = first; it != list.models().end() && (*it)->time <= t + 1.0f; ++it) {
            const auto& d = *it;
            if (d->isShowing || d->isSelfID)
                continue;
            bool limited = drawn.size() >= 45 || (d->danmakuType == 0 && scrollingDrawn > 30);
            bool triedNoRow = d->remainTime == -1
                && std::find(drawn.begin(), drawn.end(), d) != drawn.end();
            if (!limited && !triedNoRow) {
                ++v.dueButDropped;
                v.note("due comment at " + std::to_string(d->time) + " dropped at play time " + std::to_string(t));
            }
        }
    }
    progress->invalidate();

    EXPECT_EQ(v.overLimit, 0) << v.first;
    EXPECT_EQ(v.overScrollingLimit, 0) << v.first;
    EXPECT_EQ(v.overlaps, 0) << v.first;
    EXPECT_EQ(v.dueButDropped, 0) << v.first;
    int ownShown = 0;
    for (const auto& d : view->danmakus()->models())
        ownShown += d->isSelfID && everShown.count(d.get());
    EXPECT_EQ(sent, 20);
    EXPECT_EQ(ownShown, 20) << "every posted comment shows";
    // Twelve rows for 33 comments a second: about a fifth get through, and rows are shared.
    EXPECT_GT(everShown.size(), 4000u);
    EXPECT_GT(v.neighbours, 10000);
    auto& canvas = static_cast<DanmakuRecordingCanvas&>(view->canvas());
    EXPECT_LE(canvas.counts().labelsMade, 70u) << "labels are reused";
    view.reset();
    loop.reset();
}

}
