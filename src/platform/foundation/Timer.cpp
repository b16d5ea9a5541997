#include "platform/foundation/Timer.h"

#include "platform/foundation/RunLoop.h"

namespace fnd {

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, TimerModes modes)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(callback), modes);
    RunLoop::main().addTimer(timer);
    return timer;
}

Timer::Timer(double interval, bool repeats, Callback callback, TimerModes modes)
    : m_interval(interval)
    , m_repeats(repeats)
    , m_callback(std::move(callback))
    , m_modes(modes)
{
}

void Timer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    // Releases what the callback holds (the timer's target), as invalidation does on the phone.
    auto callback = std::move(m_callback);
    m_callback = nullptr;
}

void Timer::fire()
{
    if (!m_callback)
        return;
    // The callback may invalidate the timer, which drops m_callback; keep it alive for this call.
    auto keep = shared_from_this();
    auto callback = m_callback;
    if (!m_repeats) {
        m_valid = false;
        m_callback = nullptr;
    }
    callback(*this);
}

}
