#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

using namespace fnd;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
    }
    void TearDown() override
    {
        loop.reset();
        loop.setClock(std::make_shared<SystemClock>());
    }
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

TEST_F(RunLoopTest, RepeatingTimerFiresOnTheVirtualClockWithoutDrift)
{
    std::vector<double> times;
    auto timer = Timer::scheduled(0.1, true, [&](Timer&) { times.push_back(loop.now()); });
    loop.advance(1.0);
    ASSERT_EQ(times.size(), 10u);
    EXPECT_NEAR(times.back(), 1.0, 1e-9);
    timer->invalidate();
    loop.advance(1.0);
    EXPECT_EQ(times.size(), 10u);
}

TEST_F(RunLoopTest, DelayedCallsRunInTimeOrderAndPostsInFifoOrder)
{
    std::string order;
    loop.after(0.5, [&] { order += "b"; });
    loop.after(0.2, [&] { order += "a"; loop.post([&] { order += "p"; }); });
    loop.post([&] { order += "0"; });
    loop.post([&] { order += "1"; });
    loop.advance(0.3);
    EXPECT_EQ(order, "01ap");
    loop.advance(0.3);
    EXPECT_EQ(order, "01apb");
}

TEST_F(RunLoopTest, DefaultModeTimerWaitsWhileTrackingCommonTimerDoesNot)
{
    int plain = 0, common = 0;
    auto a = Timer::scheduled(0.5, true, [&](Timer&) { ++plain; });
    auto b = Timer::scheduled(0.5, true, [&](Timer&) { ++common; }, TimerModes::Common);
    loop.setMode(RunLoopMode::Tracking);
    loop.advance(2.0);
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(common, 4);
    loop.setMode(RunLoopMode::Default);
    loop.runOnce();
    EXPECT_EQ(plain, 1);
    a->invalidate();
    b->invalidate();
}

TEST_F(RunLoopTest, InvalidatingFromTheCallbackReleasesTheTarget)
{
    auto target = std::make_shared<int>(0);
    std::weak_ptr<int> weak = target;
    std::shared_ptr<Timer> timer = Timer::scheduled(0.1, true, [target](Timer& t) {
        if (++*target == 3)
            t.invalidate();
    });
    target.reset();
    loop.advance(1.0);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, PostsFromOtherThreadsArriveOnTheMainThreadAndSettleWaits)
{
    bool onMain = false;
    loop.beginWork();
    std::thread worker([&] {
        loop.post([&] {
            onMain = loop.isMainThread();
            loop.endWork();
        });
    });
    EXPECT_TRUE(loop.settle(5.0));
    worker.join();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(loop.now(), 0.0) << "settling never moves the virtual clock";
}

TEST_F(RunLoopTest, StepsThatAddUpToADelayReachIt)
{
    loop.advance(0.7);
    bool fired = false;
    loop.after(0.3, [&] { fired = true; });
    loop.advance(0.15);
    loop.advance(0.15);
    EXPECT_TRUE(fired);
}
