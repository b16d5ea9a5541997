#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace fnd {

namespace {

// Whether the pool may still be handed work: false before it is made and from the moment it
// begins to go at exit (what the main loop still holds then is let go after it).
std::atomic<bool> globalPoolOpen { false };

struct GlobalPoolOpen {
    GlobalPoolOpen() { globalPoolOpen = true; }
    ~GlobalPoolOpen() { globalPoolOpen = false; }
};

}

GlobalQueue& Dispatch::global()
{
    // The main loop is made first so that it outlives the pool at exit: a job finishing during
    // shutdown may still post to it.
    RunLoop::main();
    static GlobalQueue queue(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    // Made after the pool, so gone before it.
    static GlobalPoolOpen open;
    return queue;
}

void Dispatch::releaseOnGlobal(std::shared_ptr<const void> owner)
{
    if (owner && globalPoolOpen)
        global().async([owner = std::move(owner)] {});
}

void Dispatch::reportFailure(const Failure& failed, std::exception_ptr failure)
{
    if (failed) {
        failed(failure);
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        debugLog("background job failed: %@", error.what());
    } catch (...) {
        debugLog("background job failed");
    }
}

}
