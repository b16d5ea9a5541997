#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <exception>

namespace fnd {

GlobalQueue& Dispatch::global()
{
    // The main loop is made first so that it outlives the pool at exit: a job finishing during
    // shutdown may still post to it.
    RunLoop::main();
    static GlobalQueue queue(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    return queue;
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
