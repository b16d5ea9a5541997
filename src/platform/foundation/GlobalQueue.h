#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fnd {

// A small pool of worker threads for work that must not hold up the main thread. Jobs run in
// any order and possibly at the same time; results go back to the main loop by a post.
class GlobalQueue {
public:
    using Job = std::function<void()>;

    explicit GlobalQueue(unsigned threads);
    // Finishes the job each worker is running, drops the rest, joins the workers. A job handed
    // over while the queue stops is dropped (destroyed, never run).
    ~GlobalQueue();
    GlobalQueue(const GlobalQueue&) = delete;
    GlobalQueue& operator=(const GlobalQueue&) = delete;

    void async(Job job);
    unsigned threadCount() const { return static_cast<unsigned>(m_workers.size()); }
    // Whether the calling thread is one of this pool's workers.
    bool isWorkerThread() const;

private:
    void workerLoop();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    std::vector<std::thread> m_workers;
    bool m_stopping { false };
};

}
