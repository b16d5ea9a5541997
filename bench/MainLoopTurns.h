#pragma once

// What the main loop's turns cost the main thread while work out of it (pool jobs, requests) comes
// back: how many turns ran something, the main thread's CPU time over them, and the longest single
// turn by wall time and by CPU time (the thread's own clock, which leaves out other threads and
// the time the machine gave to other processes). A turn is one pass over what was posted and due;
// the waits between turns count for nothing. While one turn runs nothing else is drawn or
// answered: the longest is what a host sees the app freeze for.

#include "Measure.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>

namespace bench {

struct MainLoopTurns {
    int turns = 0;
    double cpuSeconds = 0;
    double longestWallSeconds = 0;
    double longestCpuSeconds = 0;
    // Whether everything came back before the time ran out.
    bool settled = false;
};

// Runs the main loop, without moving a virtual clock, until no work is out and a turn finds
// nothing to run, or `realTimeout` seconds passed; work parked on purpose (held replies) is not
// waited for, so hold nothing meanwhile.
inline MainLoopTurns settleWatchingTheMainLoop(double realTimeout = 35.0)
{
    using Clock = std::chrono::steady_clock;
    auto& loop = fnd::RunLoop::main();
    MainLoopTurns turns;
    const auto deadline = Clock::now() + std::chrono::duration<double>(realTimeout);
    for (;;) {
        const auto wall = Clock::now();
        const double cpu = threadSeconds();
        const bool ran = loop.runOnce();
        if (ran) {
            const double tookCpu = threadSeconds() - cpu;
            const double tookWall = std::chrono::duration<double>(Clock::now() - wall).count();
            ++turns.turns;
            turns.cpuSeconds += tookCpu;
            turns.longestCpuSeconds = std::max(turns.longestCpuSeconds, tookCpu);
            turns.longestWallSeconds = std::max(turns.longestWallSeconds, tookWall);
            continue;
        }
        if (loop.outstandingWork() == 0) {
            turns.settled = true;
            return turns;
        }
        if (Clock::now() >= deadline)
            return turns;
        loop.waitForPost(0.05);
    }
}

}
