#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace fnd {

// Run-loop modes. A timer in the default mode waits while a scroll view is being dragged
// (tracking); a timer in the common modes fires in both.
enum class RunLoopMode { Default, Tracking };
enum class TimerModes { Default, Common };

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Schedules on the main run loop, like a scheduled timer on the phone. The run loop keeps the
    // timer (and whatever its callback holds) alive until it is invalidated or, when it does not
    // repeat, until it fired.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback,
                                            TimerModes modes = TimerModes::Default);

    Timer(double interval, bool repeats, Callback callback, TimerModes modes);

    void invalidate();
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    TimerModes modes() const { return m_modes; }
    double fireTime() const { return m_fireTime; }
    void fire();

private:
    friend class RunLoop;
    double m_interval;
    bool m_repeats;
    Callback m_callback;
    TimerModes m_modes;
    bool m_valid { true };
    double m_fireTime { 0 };
    uint64_t m_generation { 0 };
};

}
