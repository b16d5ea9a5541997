#include "platform/foundation/GlobalQueue.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <exception>

namespace fnd {

GlobalQueue::GlobalQueue(unsigned threads)
{
    threads = std::max(1u, threads);
    m_workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

GlobalQueue::~GlobalQueue()
{
    // The dropped jobs are destroyed after the lock is let go: a job may own the last reference
    // to something whose destructor hands work to this queue, and that call takes the lock.
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        dropped.swap(m_jobs);
    }
    m_cv.notify_all();
    dropped.clear();
    for (auto& worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

void GlobalQueue::async(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_cv.notify_one();
}

bool GlobalQueue::isWorkerThread() const
{
    auto self = std::this_thread::get_id();
    return std::any_of(m_workers.begin(), m_workers.end(), [self](const std::thread& t) { return t.get_id() == self; });
}

void GlobalQueue::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // An exception must not end the process from a worker thread; the job's owner hears of
        // failures through its own result.
        try {
            job();
        } catch (const std::exception& error) {
            debugLog("global queue job failed: %@", error.what());
        } catch (...) {
            debugLog("global queue job failed");
        }
    }
}

}
