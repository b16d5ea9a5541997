#pragma once

#include "platform/foundation/GlobalQueue.h"
#include "platform/foundation/RunLoop.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace fnd {

// The two queues the app uses: the main run loop and a small global pool.
class Dispatch {
public:
    // The main queue: post(task) for async, after(delay, task) for a delayed call.
    static RunLoop& main() { return RunLoop::main(); }
    static GlobalQueue& global();
    // Lets go of `owner` on the global pool, so that taking apart a large value (a parsed reply
    // of megabytes) does not hold up the calling thread; here and now once the pool has begun to
    // stop at exit.
    static void releaseOnGlobal(std::shared_ptr<const void> owner);
    // The same, and then what the allocator keeps of freed memory goes back to the system. glibc
    // keeps a block freed by any thread in the arena of the thread that made it, up to twice the
    // largest block it has freed lately: a process that passed a few pictures of megabytes
    // through (made on the HTTP worker, freed on the main thread) would keep tens of megabytes it
    // no longer uses.
    static void releaseToSystemOnGlobal(std::shared_ptr<const void> owner);

    using Failure = std::function<void(std::exception_ptr)>;

    // Runs `work` on the global pool and hands its result to `done` on the main loop. The main
    // loop counts the job as outstanding work until it is back, so RunLoop::settle() waits for
    // it. When `work` throws, `failed` gets the exception on the main loop instead of `done`;
    // without `failed` the failure is only logged, so a bad input cannot end the app.
    template<typename Work, typename Done>
    static void globalThenMain(Work work, Done done, Failure failed = {})
    {
        using Result = std::invoke_result_t<Work&>;
        RunLoop::main().beginWork();
        // The job's outstanding work ends when its last piece goes, run or not: a job dropped at
        // exit, or its result thrown away by a reset of the main loop, leaves nothing waiting.
        std::shared_ptr<void> outstanding(nullptr, [](void*) { RunLoop::main().endWork(); });
        global().async([work = std::move(work), done = std::move(done), failed = std::move(failed), outstanding]() mutable {
            std::exception_ptr failure;
            if constexpr (std::is_void_v<Result>) {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
                RunLoop::main().post([done = std::move(done), failed = std::move(failed), failure,
                                      outstanding = std::move(outstanding)]() mutable {
                    outstanding.reset();
                    if (failure)
                        reportFailure(failed, failure);
                    else
                        done();
                });
            } else {
                auto result = std::make_shared<std::optional<Result>>();
                try {
                    result->emplace(work());
                } catch (...) {
                    failure = std::current_exception();
                }
                RunLoop::main().post([done = std::move(done), failed = std::move(failed), result, failure,
                                      outstanding = std::move(outstanding)]() mutable {
                    outstanding.reset();
                    if (failure)
                        reportFailure(failed, failure);
                    else
                        done(std::move(**result));
                });
            }
        });
    }

private:
    static void reportFailure(const Failure& failed, std::exception_ptr failure);
};

}
