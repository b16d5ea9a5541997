#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace fnd {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop()
    : m_clock(std::make_shared<SystemClock>())
    , m_thread(std::this_thread::get_id())
{
}

RunLoop::~RunLoop() = default;

void RunLoop::setClock(std::shared_ptr<Clock> clock)
{
    m_clock = std::move(clock);
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_cv.notify_all();
}

std::shared_ptr<Timer> RunLoop::after(double delay, Task task)
{
    auto timer = std::make_shared<Timer>(delay, false, [task = std::move(task)](Timer&) { task(); },
                                         TimerModes::Common);
    addTimer(timer);
    return timer;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer)
{
    timer->m_fireTime = now() + timer->m_interval;
    ++timer->m_generation;
    m_timers.push({ timer->m_fireTime, m_seq++, timer->m_generation, timer });
}

void RunLoop::setMode(RunLoopMode mode)
{
    m_mode = mode;
    if (mode != RunLoopMode::Default || m_deferred.empty())
        return;
    // Timers that came due while tracking fire once now, then keep their own interval.
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (auto& timer : deferred) {
        if (!timer->isValid())
            continue;
        timer->m_fireTime = now();
        ++timer->m_generation;
        m_timers.push({ timer->m_fireTime, m_seq++, timer->m_generation, timer });
    }
}

void RunLoop::endWork()
{
    --m_outstanding;
    m_cv.notify_all();
}

bool RunLoop::drainTasks()
{
    bool ran = false;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_tasks.empty())
                break;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
        ran = true;
    }
    return ran;
}

bool RunLoop::timerMayFire(const Timer& timer) const
{
    return timer.m_modes == TimerModes::Common || m_mode == RunLoopMode::Default;
}

bool RunLoop::fireDueTimers(double upTo)
{
    bool ran = false;
    while (!m_timers.empty() && m_timers.top().time <= upTo) {
        Entry entry = m_timers.top();
        m_timers.pop();
        auto& timer = entry.timer;
        if (!timer->m_valid || entry.generation != timer->m_generation)
            continue;
        if (!timerMayFire(*timer)) {
            m_deferred.push_back(timer);
            continue;
        }
        if (timer->m_repeats) {
            // Scheduled from the planned fire time so that ticks do not drift.
            timer->m_fireTime = entry.time + timer->m_interval;
            if (timer->m_fireTime <= now())
                timer->m_fireTime = now() + (timer->m_interval > 0 ? 0 : 1e-9);
            m_timers.push({ timer->m_fireTime, m_seq++, timer->m_generation, timer });
        }
        timer->fire();
        ran = true;
        drainTasks();
    }
    return ran;
}

bool RunLoop::runOnce()
{
    bool ran = drainTasks();
    ran = fireDueTimers(now()) || ran;
    return ran;
}

double RunLoop::nextTimerTime() const
{
    return m_timers.empty() ? -1.0 : m_timers.top().time;
}

void RunLoop::advance(double seconds)
{
    if (!isVirtual()) {
        double end = now() + seconds;
        while (now() < end) {
            runOnce();
            double next = nextTimerTime();
            double wait = end - now();
            if (next >= 0 && next - now() < wait)
                wait = std::max(0.0, next - now());
            waitForPost(wait);
        }
        runOnce();
        return;
    }
    auto& clock = static_cast<VirtualClock&>(*m_clock);
    double target = now() + seconds;
    drainTasks();
    for (;;) {
        // Skip entries that were invalidated so they do not stop the clock on the way.
        while (!m_timers.empty()) {
            const Entry& top = m_timers.top();
            if (top.timer->m_valid && top.generation == top.timer->m_generation)
                break;
            m_timers.pop();
        }
        // Steps like 0.15 + 0.15 can land a hair short of a timer set 0.3 s ahead; a timer within
        // a nanosecond of the target counts as due.
        if (m_timers.empty() || m_timers.top().time > target + kTimeEpsilon)
            break;
        double t = m_timers.top().time;
        if (t > now())
            clock.set(t);
        fireDueTimers(now());
        drainTasks();
    }
    if (target > now())
        clock.set(target);
    runOnce();
}

void RunLoop::waitForPost(double seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !m_tasks.empty(); });
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeout)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
    for (;;) {
        runOnce();
        if (done())
            return true;
        auto left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        double wait = std::min(left, 0.05);
        if (!isVirtual()) {
            double next = nextTimerTime();
            if (next >= 0)
                wait = std::min(wait, std::max(0.0, next - now()));
        }
        waitForPost(wait);
    }
}

bool RunLoop::settle(double realTimeout)
{
    return settle(realTimeout, [] { return 0; });
}

std::shared_ptr<void> RunLoop::addSettleCheck(SettleCheck check)
{
    const uint64_t id = m_nextSettleCheck++;
    m_settleChecks.emplace_back(id, std::move(check));
    return std::shared_ptr<void>(nullptr, [this, id](void*) {
        std::erase_if(m_settleChecks, [id](const auto& entry) { return entry.first == id; });
    });
}

bool RunLoop::settle(double realTimeout, const std::function<int()>& parked)
{
    return runUntil(
        [this, &parked] {
            // A check may change what is outstanding (ask for work), so checks go first.
            bool checked = true;
            const auto checks = m_settleChecks;
            for (const auto& entry : checks)
                checked = entry.second() && checked;
            if (!checked)
                return false;
            // Read before the count of work, so that a parked piece let go in between is
            // still waited for.
            const int parkedNow = parked();
            std::lock_guard lock(m_mutex);
            return m_outstanding.load() <= parkedNow && m_tasks.empty();
        },
        realTimeout);
}

void RunLoop::run()
{
    m_stopped = false;
    while (!m_stopped) {
        runOnce();
        if (m_stopped)
            break;
        double next = nextTimerTime();
        double wait = 0.05;
        if (next >= 0)
            wait = std::min(wait, std::max(0.0, next - now()));
        waitForPost(wait);
    }
}

void RunLoop::stop()
{
    m_stopped = true;
    m_cv.notify_all();
}

void RunLoop::reset()
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.clear();
    }
    while (!m_timers.empty())
        m_timers.pop();
    m_deferred.clear();
    m_mode = RunLoopMode::Default;
    m_stopped = false;
}

}
