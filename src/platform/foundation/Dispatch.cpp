#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <atomic>
#include <exception>

// A sanitizer brings its own allocator: glibc's, never set up then, is not to be trimmed.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VARDLY_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VARDLY_SANITIZED_ALLOCATOR 1
#endif
#if defined(__GLIBC__) && !defined(VARDLY_SANITIZED_ALLOCATOR)
#define VARDLY_TRIMS_MALLOC 1
#include <malloc.h>
#endif

namespace fnd {

namespace {

// Set once the pool begins to go at exit: what is let go after that (the main loop outlives the
// pool) is let go in place.
std::atomic<bool> globalPoolClosed { false };

struct GlobalPoolClosing {
    ~GlobalPoolClosing() { globalPoolClosed = true; }
};

}

GlobalQueue& Dispatch::global()
{
    // The main loop is made first so that it outlives the pool at exit: a job finishing during
    // shutdown may still post to it.
    RunLoop::main();
    static GlobalQueue queue(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    // Made after the pool, so gone before it.
    static GlobalPoolClosing closing;
    return queue;
}

void Dispatch::releaseOnGlobal(std::shared_ptr<const void> owner)
{
    if (owner && !globalPoolClosed)
        global().async([owner = std::move(owner)] {});
}

void Dispatch::releaseToSystemOnGlobal(std::shared_ptr<const void> owner)
{
    if (!owner || globalPoolClosed)
        return;
    global().async([owner = std::move(owner)]() mutable {
        owner.reset();
#if defined(VARDLY_TRIMS_MALLOC)
        malloc_trim(0);
#endif
    });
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
