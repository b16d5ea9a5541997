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

    // Runs `work` on the global pool and hands its result to `done` on the main loop. The main
    // loop counts the job as outstanding work until `done` has run, so RunLoop::settle() waits
    // for it. An exception thrown by `work` is rethrown on the main loop, where `done` would have
    // run, instead of being lost on the worker.
    template<typename Work, typename Done>
    static void globalThenMain(Work work, Done done)
    {
        using Result = std::invoke_result_t<Work&>;
        RunLoop::main().beginWork();
        global().async([work = std::move(work), done = std::move(done)]() mutable {
            std::exception_ptr failure;
            if constexpr (std::is_void_v<Result>) {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
                RunLoop::main().post([done = std::move(done), failure]() mutable {
                    RunLoop::main().endWork();
                    if (failure)
                        std::rethrow_exception(failure);
                    done();
                });
            } else {
                auto result = std::make_shared<std::optional<Result>>();
                try {
                    result->emplace(work());
                } catch (...) {
                    failure = std::current_exception();
                }
                RunLoop::main().post([done = std::move(done), result, failure]() mutable {
                    RunLoop::main().endWork();
                    if (failure)
                        std::rethrow_exception(failure);
                    done(std::move(**result));
                });
            }
        });
    }
};

}
