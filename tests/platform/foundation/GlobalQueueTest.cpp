#include "platform/foundation/GlobalQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unistd.h>

using fnd::GlobalQueue;

namespace {

// A gate the busy jobs wait at; whoever opens it lets them finish.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    int waiting = 0;

    void wait()
    {
        std::unique_lock lock(mutex);
        ++waiting;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    void waitForWaiters(int count)
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return waiting >= count; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        cv.notify_all();
    }
};

// What a prepared bullet-comment list does when its last owner goes: it hands its freeing to
// the queue. This one also opens the gate, so the busy workers end once it has been destroyed.
struct FreesThroughTheQueue {
    GlobalQueue* queue;
    Gate* gate;
    ~FreesThroughTheQueue()
    {
        queue->async([] { });
        gate->release();
    }
};

// Destroys a queue whose workers are all busy while queued jobs hold the last reference to an
// object that hands work to the same queue from its destructor.
void destroyQueueWithQueuedOwners()
{
    Gate gate;
    {
        GlobalQueue queue(2);
        for (unsigned i = 0; i < queue.threadCount(); ++i)
            queue.async([&gate] { gate.wait(); });
        gate.waitForWaiters(static_cast<int>(queue.threadCount()));
        auto owned = std::make_shared<FreesThroughTheQueue>(FreesThroughTheQueue { &queue, &gate });
        for (int i = 0; i < 8; ++i)
            queue.async([owned] { });
        owned.reset();
    }
}

}

TEST(GlobalQueueDeathTest, StopsWhenADroppedJobHandsWorkToTheQueue)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A hang shows as the alarm's signal instead of a clean exit.
    EXPECT_EXIT(
        {
            alarm(20);
            destroyQueueWithQueuedOwners();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
