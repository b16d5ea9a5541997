#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace fnd {

// The main loop: one thread runs all of the app's logic. Other threads hand work back with
// post(); timers and delayed calls are events on the loop's clock.
class RunLoop {
public:
    using Task = std::function<void()>;

    static RunLoop& main();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The clock. Replacing it (tests use a VirtualClock) keeps scheduled timers at their times.
    void setClock(std::shared_ptr<Clock> clock);
    const Clock& clock() const { return *m_clock; }
    bool isVirtual() const { return m_clock->isVirtual(); }
    double now() const { return m_clock->now(); }

    // Main-queue async from any thread, first in first out.
    void post(Task task);
    // A one-shot call after `delay` seconds on the main thread (common modes, like a dispatch_after).
    std::shared_ptr<Timer> after(double delay, Task task);
    void addTimer(const std::shared_ptr<Timer>& timer);

    // Scroll views switch to Tracking while the user drags, then back to Default.
    void setMode(RunLoopMode mode);
    RunLoopMode mode() const { return m_mode; }

    // Work running off the main thread whose result will be posted (HTTP requests, global-queue
    // jobs). settle() waits for all of it.
    void beginWork() { ++m_outstanding; }
    void endWork();
    int outstandingWork() const { return m_outstanding.load(); }
    // Work the loop cannot count because what is due depends on its clock (a video decoded ahead
    // of its play time): settle() also waits until every check holds. Checks run on the main
    // thread; one stays until the returned token goes (on the main thread).
    using SettleCheck = std::function<bool()>;
    [[nodiscard]] std::shared_ptr<void> addSettleCheck(SettleCheck check);

    // Runs posted tasks and due timers once. Returns whether anything ran.
    bool runOnce();
    // Waits (real time) until a task is posted, at most `seconds`; runs nothing.
    void waitForPost(double seconds);
    // Virtual clock: moves time forward by `seconds`, firing every timer in time order on the
    // way and draining posted tasks at each step. System clock: runs the loop for that long.
    void advance(double seconds);
    // Runs the loop (without moving a virtual clock) until `done` holds or `realTimeout` seconds
    // of real time passed. Returns whether `done` held.
    bool runUntil(const std::function<bool()>& done, double realTimeout);
    // Drains tasks and waits (real time, bounded) until no outstanding work is left.
    bool settle(double realTimeout = 35.0);
    // The same, leaving out work known to be parked until someone else lets it go (replies a
    // test holds at its server): it ends when no more work is outstanding than `parked()` says.
    bool settle(double realTimeout, const std::function<int()>& parked);
    // System clock: runs until stop().
    void run();
    void stop();

    bool isMainThread() const { return std::this_thread::get_id() == m_thread; }
    // Makes the calling thread the loop's thread (tests that create a fresh loop per case).
    void adoptCurrentThread() { m_thread = std::this_thread::get_id(); }
    // Drops every timer and task; used between test cases.
    void reset();

    double nextTimerTime() const;

private:
    struct Entry {
        double time;
        uint64_t seq;
        uint64_t generation;
        std::shared_ptr<Timer> timer;
        bool operator>(const Entry& other) const
        {
            return time != other.time ? time > other.time : seq > other.seq;
        }
    };

    bool drainTasks();
    bool fireDueTimers(double upTo);
    bool timerMayFire(const Timer& timer) const;

    std::shared_ptr<Clock> m_clock;
    std::thread::id m_thread;
    RunLoopMode m_mode { RunLoopMode::Default };
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Task> m_tasks;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> m_timers;
    // Timers that could not fire in the tracking mode; they fire when the mode returns to default.
    std::vector<std::shared_ptr<Timer>> m_deferred;
    uint64_t m_seq { 0 };
    std::atomic<int> m_outstanding { 0 };
    std::vector<std::pair<uint64_t, SettleCheck>> m_settleChecks;
    uint64_t m_nextSettleCheck { 1 };
    bool m_stopped { false };

    friend class Timer;
};

}
