#include "platform/foundation/Dispatch.h"

#include <algorithm>

namespace fnd {

GlobalQueue& Dispatch::global()
{
    // The main loop is made first so that it outlives the pool at exit: a job finishing during
    // shutdown may still post to it.
    RunLoop::main();
    static GlobalQueue queue(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    return queue;
}

}
