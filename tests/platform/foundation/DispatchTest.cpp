#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

using fnd::Dispatch;
using fnd::RunLoop;

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
    }
    void TearDown() override
    {
        RunLoop::main().settle(5);
        RunLoop::main().reset();
    }
};

TEST_F(DispatchTest, MainIsTheRunLoop)
{
    EXPECT_EQ(&Dispatch::main(), &RunLoop::main());
    bool ran = false;
    Dispatch::main().post([&] { ran = true; });
    EXPECT_FALSE(ran);
    RunLoop::main().runOnce();
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, GlobalHasAFewWorkers)
{
    EXPECT_GE(Dispatch::global().threadCount(), 2u);
    EXPECT_LE(Dispatch::global().threadCount(), 4u);
}

TEST_F(DispatchTest, GlobalThenMainRunsWorkOffTheMainThreadAndDeliversOnIt)
{
    auto mainThread = std::this_thread::get_id();
    std::thread::id workThread;
    std::optional<int> result;
    bool doneOnMain = false;

    Dispatch::globalThenMain(
        [&] {
            workThread = std::this_thread::get_id();
            return 6 * 7;
        },
        [&](int value) {
            result = value;
            doneOnMain = RunLoop::main().isMainThread();
        });

    EXPECT_GE(RunLoop::main().outstandingWork(), 1);
    ASSERT_TRUE(RunLoop::main().settle(5));
    EXPECT_EQ(result, 42);
    EXPECT_NE(workThread, mainThread);
    EXPECT_TRUE(doneOnMain);
    EXPECT_EQ(RunLoop::main().outstandingWork(), 0);
}

TEST_F(DispatchTest, GlobalThenMainWithoutResultAndManyJobs)
{
    std::atomic<int> worked { 0 };
    int done = 0;
    for (int i = 0; i < 50; ++i)
        Dispatch::globalThenMain([&] { ++worked; }, [&] { ++done; });
    ASSERT_TRUE(RunLoop::main().settle(5));
    EXPECT_EQ(worked.load(), 50);
    EXPECT_EQ(done, 50);
}

TEST_F(DispatchTest, AFailingJobReachesItsFailureHandlerOnTheMainLoop)
{
    bool done = false;
    std::string message;
    bool failedOnMain = false;
    Dispatch::globalThenMain([]() -> int { throw std::runtime_error("bad comment list"); },
                             [&](int) { done = true; },
                             [&](std::exception_ptr failure) {
                                 failedOnMain = RunLoop::main().isMainThread();
                                 try {
                                     std::rethrow_exception(failure);
                                 } catch (const std::runtime_error& error) {
                                     message = error.what();
                                 }
                             });
    ASSERT_TRUE(RunLoop::main().settle(5));
    EXPECT_FALSE(done);
    EXPECT_TRUE(failedOnMain);
    EXPECT_EQ(message, "bad comment list");
    EXPECT_EQ(RunLoop::main().outstandingWork(), 0);
}

TEST_F(DispatchTest, AFailingJobWithoutHandlerDoesNotEndTheApp)
{
    bool done = false;
    Dispatch::globalThenMain([] { throw 42; }, [&] { done = true; });
    EXPECT_NO_THROW(EXPECT_TRUE(RunLoop::main().settle(5)));
    EXPECT_FALSE(done);
    EXPECT_EQ(RunLoop::main().outstandingWork(), 0);
}

TEST_F(DispatchTest, ReleaseOnGlobalLetsGoOnAPoolThreadAndTakesANullOwner)
{
    struct Case {
        const char* name;
        void (*release)(std::shared_ptr<const void>);
    };
    const Case cases[] = {
        { "releaseOnGlobal", &Dispatch::releaseOnGlobal },
        { "releaseToSystemOnGlobal", &Dispatch::releaseToSystemOnGlobal },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<std::thread::id> releasedOn;
        auto future = releasedOn.get_future();
        std::shared_ptr<const int> owner(new int(7), [&](const int* value) {
            delete value;
            releasedOn.set_value(std::this_thread::get_id());
        });
        std::weak_ptr<const int> watched = owner;
        c.release(std::move(owner));
        ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_TRUE(watched.expired());
        EXPECT_NE(future.get(), std::this_thread::get_id());
        c.release(nullptr);
    }
}
