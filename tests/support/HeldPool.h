#pragma once

#include "platform/foundation/Dispatch.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// Every worker of the global pool busy until released: work handed to the pool meanwhile waits
// its turn, so a test sees what the app does while that work is out. The workers are taken before
// the constructor returns.
class HeldPool {
public:
    HeldPool()
    {
        auto& pool = fnd::Dispatch::global();
        const unsigned workers = pool.threadCount();
        for (unsigned i = 0; i < workers; ++i)
            pool.async([state = m_state] {
                std::unique_lock lock(state->mutex);
                ++state->taken;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            });
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait(lock, [&] { return m_state->taken == workers; });
    }
    ~HeldPool() { release(); }
    void release()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned taken = 0;
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
