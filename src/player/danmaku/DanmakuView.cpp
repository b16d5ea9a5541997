#include "player/danmaku/DanmakuView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"
#include "player/danmaku/DanmakuAheadMeasurer.h"
#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuCanvas.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"
#include "player/danmaku/DanmakuViewCanvas.h"

#include <optional>

namespace {

void runOnGlobalQueue(DanmakuView::Job job)
{
    fnd::Dispatch::globalThenMain(std::move(job), [](std::function<void()> then) {
        if (then)
            then();
    });
}

}

DanmakuView::DanmakuView(const ui::Rect& frame, std::shared_ptr<DanmakuConfiguration> configuration,
                         std::unique_ptr<DanmakuCanvas> canvas, const DanmakuTextMeasurer* measurer)
    : ui::View(frame)
    , m_configuration(std::move(configuration))
    , m_measurer(measurer ? measurer : &DanmakuTextMetricsMeasurer::shared())
    , m_background(runOnGlobalQueue)
    , m_aheadQueue([](std::function<void()> job) { fnd::Dispatch::global().async(std::move(job)); })
{
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    setClipsToBounds(true);
    if (!m_configuration)
        m_configuration = std::make_shared<DanmakuConfiguration>();
    m_canvas = canvas ? std::move(canvas) : std::make_unique<DanmakuViewCanvas>(*this);
    m_canvas->setCanvasSize(frame.size);
    m_danmakuRenderer = std::make_unique<DanmakuRenderer>(*m_canvas, m_configuration.get(), *m_measurer);
    m_aheadMeasurer = std::make_shared<DanmakuAheadMeasurer>(*m_measurer);
}

DanmakuView::~DanmakuView()
{
    if (m_timer)
        m_timer->invalidate();
    // Jobs still on the global queue may hold it; the measurer may go with this view.
    m_aheadMeasurer->close();
    m_danmakuRenderer.reset();
}

void DanmakuView::setFrame(const ui::Rect& frame)
{
    ui::View::setFrame(frame);
    if (!m_danmakuRenderer)
        return;
    m_canvas->setCanvasSize(frame.size);
    m_danmakuRenderer->updateCanvasFrame();
}

std::function<void()> DanmakuView::ifAlive(std::weak_ptr<int> alive, std::function<void()> then)
{
    return [alive = std::move(alive), then = std::move(then)] {
        if (alive.lock())
            then();
    };
}

void DanmakuView::install(std::shared_ptr<const DanmakuList> list, std::size_t sentCount)
{
    m_danmakus = std::move(list);
    m_installedSent = sentCount;
    ++m_listGeneration;
    m_isPreFilter = true;
}

void DanmakuView::prepareDanmakuSources(std::vector<std::shared_ptr<DanmakuSource>> sources)
{
    m_isPrepared = false;
    m_danmakus = nullptr;
    m_curDanmakus = {};
    m_installedSent = 0;
    ++m_listGeneration;
    std::uint64_t preparation = ++m_prepareGeneration;
    // The job reads a copy: the configuration may change on the main thread meanwhile.
    // The job must not touch the view: it may be gone when the job runs.
    // The first comments to come due are measured here already: the play time goes on from
    // where the clock stands.
    const float from = m_danmakuTime.time;
    const float until = from + measureAheadSeconds;
    m_background([this, alive = std::weak_ptr<int>(m_alive), sources = std::move(sources),
                  configuration = *m_configuration, preparation, ahead = m_aheadMeasurer, from, until,
                  step = m_frameInterval]() {
        auto list = DanmakuList::prepare(sources, configuration);
        ahead->measure(*list, from, until, step, measureAheadPerStep);
        return ifAlive(alive, [this, list = std::move(list), preparation, until] {
            // A newer preparation replaces this one.
            if (preparation != m_prepareGeneration)
                return;
            install(list, 0);
            m_measuredGeneration = m_listGeneration;
            m_measuredUntil = until;
            m_isPrepared = true;
            if (!m_sent.empty())
                mergeSent();
            // Running all along (a list replaced while the video played): the waiting comments
            // show now; otherwise they do when the overlay starts.
            if (m_isPlaying)
                sendWaiting();
            if (auto delegate = m_delegate.lock())
                delegate->danmakuViewPerpareComplete(*this);
        });
    });
}

void DanmakuView::prepareDanmakus(const fnd::Value& danmakus)
{
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    if (danmakus.is_array()) {
        for (const auto& element : danmakus) {
            if (!element.is_object())
                continue;
            auto text = [&](const char* key) -> std::shared_ptr<const std::string> {
                auto found = element.find(key);
                if (found == element.end() || !found->is_string())
                    return nullptr;
                return std::make_shared<const std::string>(found->get<std::string>());
            };
            sources.push_back(DanmakuSource::createWithP(text("p"), text("m")));
        }
    }
    prepareDanmakuSources(std::move(sources));
}

void DanmakuView::start()
{
    if (!m_delegate.lock())
        return;
    resume();
}

void DanmakuView::resume()
{
    if (m_isPlaying || !m_isPrepared)
        return;
    m_isPlaying = true;
    sendWaiting();
    if (m_timer)
        return;
    // Common modes: comments keep flying while the user scrolls the page under the video.
    m_timer = fnd::Timer::scheduled(
        m_frameInterval, true,
        [this, alive = std::weak_ptr<int>(m_alive)](fnd::Timer&) {
            if (alive.lock())
                onTimeCount();
        },
        fnd::TimerModes::Common);
    m_timer->fire();
}

void DanmakuView::pause()
{
    auto delegate = m_delegate.lock();
    if (delegate && delegate->danmakuViewIsBuffering(*this))
        return;
    if (!m_isPlaying)
        return;
    m_isPlaying = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer = nullptr;
    }
    m_danmakuRenderer->pauseRenderer();
}

void DanmakuView::stop()
{
    m_isPlaying = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer = nullptr;
    }
    m_danmakuRenderer->stopRenderer();
}

void DanmakuView::onTimeCount()
{
    auto delegate = m_delegate.lock();
    float t = delegate ? delegate->danmakuViewGetPlayTime(*this) : 0.0f;
    // Also keeps a NaN play time out of the clock.
    if (!(t > 0))
        return;
    float delta = t - m_danmakuTime.time;
    m_danmakuTime.time = t;
    m_danmakuTime.interval = m_frameInterval;
    if (delta > 5.0f || delta < 0 || m_isPreFilter) {
        m_isPreFilter = false;
        m_curDanmakus = m_danmakuFilter.filterDanmakus(m_danmakus, m_danmakuTime);
    }
    bool buffering = delegate->danmakuViewIsBuffering(*this);
    // The texts the tick would have to lay out are measured on a worker first (see measureAhead).
    m_danmakuRenderer->drawDanmakus(m_curDanmakus, m_danmakuTime, buffering, true);
    measureAhead();
    m_timeCount += m_frameInterval;
    if (m_timeCount > 5.0f) {
        m_timeCount = 0;
        refilterInBackground();
    }
}

void DanmakuView::measureAhead()
{
    // An admission the tick stopped: the worker first measures the comments it would still go
    // through, then has the main thread finish it.
    struct Due {
        std::weak_ptr<const DanmakuList> list;
        DanmakuAheadMeasurer::StoppedAdmission admission;
        std::uint64_t id = 0;
    };
    std::optional<Due> due;
    if (const DanmakuList::Tail* pending = m_danmakuRenderer->pendingDanmakus()) {
        due = Due { pending->list,
                    { pending->start, m_danmakuRenderer->pendingTime(), m_danmakuRenderer->drawArray().size(),
                      m_danmakuRenderer->pendingScrolling(), m_configuration->maxShowCount, m_configuration->maxLRShowCount },
                    m_danmakuRenderer->pendingId() };
    }
    float from = 0, until = 0;
    if (m_danmakus && !m_danmakus->empty()) {
        const float t = m_danmakuTime.time;
        until = t + measureAheadSeconds;
        // Going on from where the last job stopped, unless the list is another or the play time
        // jumped out of the measured stretch.
        const bool goesOn = m_measuredGeneration == m_listGeneration && m_measuredUntil >= t && m_measuredUntil <= until;
        from = goesOn ? m_measuredUntil : t;
        if (until > from) {
            m_measuredGeneration = m_listGeneration;
            m_measuredUntil = until;
        }
    }
    if (!due && !(until > from))
        return;
    // The jobs do not keep the lists alive: a list dropped meanwhile needs no measuring.
    m_aheadQueue([list = std::weak_ptr<const DanmakuList>(m_danmakus), ahead = m_aheadMeasurer, from, until,
                  step = m_frameInterval, due, this, alive = std::weak_ptr<int>(m_alive)] {
        if (due) {
            if (auto held = due->list.lock())
                ahead->measureAdmission(*held, due->admission);
            fnd::RunLoop::main().post(ifAlive(alive, [this, id = due->id] { m_danmakuRenderer->finishAdmission(id); }));
        }
        if (!(until > from))
            return;
        if (auto held = list.lock())
            ahead->measure(*held, from, until, step, measureAheadPerStep);
    });
}

void DanmakuView::refilterInBackground()
{
    std::uint64_t generation = m_listGeneration;
    m_background([this, alive = std::weak_ptr<int>(m_alive), list = m_danmakus, time = m_danmakuTime, generation]() {
        DanmakuList::Tail tail = DanmakuFilter().filterDanmakus(list, time);
        return ifAlive(alive, [this, tail = std::move(tail), generation] {
            // Filtered from a list that has been replaced since: the new list refilters anyway.
            if (generation != m_listGeneration)
                return;
            m_curDanmakus = tail;
        });
    });
}

void DanmakuView::sendDanmakuSource(const std::shared_ptr<DanmakuSource>& source)
{
    auto model = DanmakuFactory::createDanmakuWithDanmakuSource(source, *m_configuration);
    if (!model)
        return;
    model->isSelfID = m_configuration->isShowLineWhenSelf;
    if (!m_isPrepared) {
        m_waiting.push_back(std::move(model));
        return;
    }
    m_sent.push_back(std::move(model));
    mergeSent();
}

void DanmakuView::sendWaiting()
{
    if (m_waiting.empty())
        return;
    auto delegate = m_delegate.lock();
    const float now = delegate ? delegate->danmakuViewGetPlayTime(*this) : m_danmakuTime.time;
    for (auto& model : m_waiting) {
        // The first tick runs before the list with these comments is installed, and the play
        // time moves in steps of up to a second: a moment before the next step would be past
        // when a tick first sees it. Such a comment is timed as one posted now (a second
        // ahead, which the next tick admits at once).
        if (model->time < now + postedLead)
            model->time = now + postedLead;
        m_sent.push_back(std::move(model));
    }
    m_waiting.clear();
    mergeSent();
}

void DanmakuView::mergeSent()
{
    std::size_t from = m_installedSent;
    std::size_t to = m_sent.size();
    if (from >= to)
        return;
    std::vector<std::shared_ptr<DanmakuBaseModel>> added(m_sent.begin() + static_cast<std::ptrdiff_t>(from),
                                                         m_sent.begin() + static_cast<std::ptrdiff_t>(to));
    std::uint64_t generation = m_listGeneration;
    std::uint64_t preparation = m_prepareGeneration;
    m_background([this, alive = std::weak_ptr<int>(m_alive), base = m_danmakus, added = std::move(added), generation,
                  preparation, to]() {
        auto list = base ? base : std::make_shared<const DanmakuList>();
        for (const auto& model : added)
            list = list->inserting(model);
        return ifAlive(alive, [this, list = std::move(list), generation, preparation, to] {
            // A preparation started since: it merges every sent comment when it lands.
            if (preparation != m_prepareGeneration)
                return;
            // A later merge already installed these comments.
            if (to <= m_installedSent)
                return;
            if (generation == m_listGeneration)
                install(list, to);
            else
                mergeSent();
        });
    });
}
