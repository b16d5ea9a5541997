#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "player/danmaku/DanmakuCanvas.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuFilter.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fnd {
class Timer;
}

class DanmakuAheadMeasurer;
class DanmakuBaseModel;
class DanmakuDelegate;
class DanmakuRenderer;
class DanmakuSource;
class DanmakuTextMeasurer;

// The transparent overlay on which bullet comments fly. It keeps the time-sorted list of all
// comments of a video, builds it off the main thread, ticks every half second while the video
// plays, asks its delegate for the play time and hands the due part of the list to the renderer.
//
// Lists are replaced whole. Each install counts as a new generation: a background result that
// was computed from an older list is merged into the newer one (posted comments) or dropped (a
// refilter), so a comment the user posts is never lost to a race. Posted comments also survive
// a later preparation of the list. A comment posted before the list is ready waits for the
// overlay to start: one whose moment went by meanwhile, or comes before the first tick that can
// see it, is shown then, as if posted at that moment.
//
// Laying out a comment's text is the costly part of admitting it, so the texts of the comments
// of the next few seconds are measured on the global queue ahead of time (the preparation does
// the first seconds from the play time it starts at); the tick then finds their widths on the
// comments. A tick that meets a comment whose text is not measured yet and would have to be laid
// out (after a jump) stops admitting there: the worker measures the texts of the rest of the
// tick's second first, then the main loop finishes the admission as the tick would have (see
// DanmakuRenderer::hasPendingAdmission); the next tick or a pause finishes it if it comes first.
class DanmakuView : public ui::View {
public:
    // How far ahead of the play time comments are measured, and at most how many of each half
    // second: more than a tick can admit, but not all of a dense video's.
    static constexpr float measureAheadSeconds = 3.0f;
    static constexpr std::size_t measureAheadPerStep = 64;
    // How far ahead of the play time a waiting comment is timed when the overlay starts, unless
    // its moment lies further ahead: as a posted comment is, so that the first tick that sees it
    // admits it.
    static constexpr float postedLead = 1.0f;

    // The labels go onto this view unless another canvas is given (tests record on their own);
    // the default measurer lays the text out with the app's font. A measurer given here must be
    // safe to use from several threads and outlive the view.
    DanmakuView(const ui::Rect& frame, std::shared_ptr<DanmakuConfiguration> configuration,
                std::unique_ptr<DanmakuCanvas> canvas = nullptr, const DanmakuTextMeasurer* measurer = nullptr);
    ~DanmakuView() override;

    const char* className() const override { return "DanmakuView"; }
    void setFrame(const ui::Rect& frame) override;

    // Held weakly.
    void setDelegate(std::weak_ptr<DanmakuDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DanmakuDelegate> delegate() const { return m_delegate.lock(); }

    // Replaces the list with the comments of these records, built and sorted on the global queue.
    void prepareDanmakuSources(std::vector<std::shared_ptr<DanmakuSource>> sources);
    // The same from a JSON array of {"p": ..., "m": ...} objects; other elements are skipped.
    void prepareDanmakus(const fnd::Value& danmakus);
    void start();
    void resume();
    void pause();
    void stop();
    // One tick.
    void onTimeCount();
    // Adds the user's own comment. Before the list is prepared it waits for the overlay to start.
    void sendDanmakuSource(const std::shared_ptr<DanmakuSource>& source);

    bool isPrepared() const { return m_isPrepared; }
    bool isPlaying() const { return m_isPlaying; }
    bool isPreFilter() const { return m_isPreFilter; }
    float timeCount() const { return m_timeCount; }
    float frameInterval() const { return m_frameInterval; }
    const DanmakuTime& danmakuTime() const { return m_danmakuTime; }
    const std::shared_ptr<DanmakuConfiguration>& configuration() const { return m_configuration; }
    const std::shared_ptr<const DanmakuList>& danmakus() const { return m_danmakus; }
    const DanmakuList::Tail& curDanmakus() const { return m_curDanmakus; }
    DanmakuRenderer& renderer() { return *m_danmakuRenderer; }
    DanmakuCanvas& canvas() { return *m_canvas; }
    const std::shared_ptr<fnd::Timer>& timer() const { return m_timer; }

    // Where list work runs: by default on the global queue, its result posted back to the main
    // loop. A job returns what to do on the main thread. Tests replace it to order jobs by hand.
    using Job = std::function<std::function<void()>()>;
    using Background = std::function<void(Job)>;
    void setBackgroundForTesting(Background background) { m_background = std::move(background); }
    // Where texts are measured ahead: the global queue. A job for a stopped admission posts its
    // finishing to the main loop itself. Tests and benchmarks wrap it to know when the
    // measuring is done, or hold the jobs to order them by hand.
    using AheadQueue = std::function<void(std::function<void()>)>;
    void setAheadQueueForTesting(AheadQueue queue) { m_aheadQueue = std::move(queue); }

private:
    void install(std::shared_ptr<const DanmakuList> list, std::size_t sentCount);
    void mergeSent();
    // The overlay runs with a prepared list: the comments waiting for it join the sent ones.
    void sendWaiting();
    void refilterInBackground();
    void measureAhead();
    static std::function<void()> ifAlive(std::weak_ptr<int> alive, std::function<void()> then);

    std::shared_ptr<fnd::Timer> m_timer;
    float m_timeCount = 0;
    float m_frameInterval = 0.5f;
    DanmakuTime m_danmakuTime;
    bool m_isPrepared = false;
    bool m_isPlaying = false;
    bool m_isPreFilter = false;
    std::weak_ptr<DanmakuDelegate> m_delegate;
    std::shared_ptr<DanmakuConfiguration> m_configuration;
    std::shared_ptr<const DanmakuList> m_danmakus;
    DanmakuList::Tail m_curDanmakus;
    DanmakuFilter m_danmakuFilter;
    const DanmakuTextMeasurer* m_measurer;
    std::unique_ptr<DanmakuCanvas> m_canvas;
    std::unique_ptr<DanmakuRenderer> m_danmakuRenderer;

    // Generations of the installed list: bumped by every install, and by every preparation.
    std::uint64_t m_listGeneration = 0;
    std::uint64_t m_prepareGeneration = 0;
    // The user's own comments, in the order they were sent, and how many of them the installed
    // list holds.
    std::vector<std::shared_ptr<DanmakuBaseModel>> m_sent;
    std::size_t m_installedSent = 0;
    // Own comments sent while no list was prepared, in no list yet (so their time may change).
    std::vector<std::shared_ptr<DanmakuBaseModel>> m_waiting;

    // The list generation whose comments are measured up to m_measuredUntil.
    std::uint64_t m_measuredGeneration = 0;
    float m_measuredUntil = 0;
    std::shared_ptr<DanmakuAheadMeasurer> m_aheadMeasurer;

    Background m_background;
    AheadQueue m_aheadQueue;
    // Background results come back only while this view lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
