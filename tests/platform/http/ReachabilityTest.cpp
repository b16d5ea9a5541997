#include "platform/http/Reachability.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <vector>

using http::Reachability;
using http::ReachabilityStatus;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fnd::RunLoop::main().adoptCurrentThread();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::VirtualClock>());
    }
    void TearDown() override
    {
        monitor.stop();
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::SystemClock>());
    }

    Reachability monitor;
    std::vector<ReachabilityStatus> reports;
    void install()
    {
        monitor.setHandler([this](ReachabilityStatus status) {
            EXPECT_TRUE(fnd::RunLoop::main().isMainThread());
            reports.push_back(status);
        });
    }
};

TEST_F(ReachabilityTest, HandlerInstalledAfterStartGetsTheFirstReport)
{
    monitor.simulate(ReachabilityStatus::ViaWiFi);
    monitor.start();
    install();
    EXPECT_TRUE(reports.empty());   // delivered by the main loop, not inside start()
    fnd::RunLoop::main().settle(1);
    EXPECT_EQ(reports, std::vector { ReachabilityStatus::ViaWiFi });
}

TEST_F(ReachabilityTest, ReportsEveryChangeButNotRepeats)
{
    monitor.simulate(ReachabilityStatus::ViaWiFi);
    monitor.start();
    install();
    monitor.simulate(ReachabilityStatus::ViaWWAN);
    monitor.simulate(ReachabilityStatus::ViaWWAN);
    monitor.simulate(ReachabilityStatus::NotReachable);
    fnd::RunLoop::main().settle(1);
    EXPECT_EQ(reports, (std::vector { ReachabilityStatus::ViaWiFi, ReachabilityStatus::ViaWWAN,
                                      ReachabilityStatus::NotReachable }));
    EXPECT_EQ(monitor.status(), ReachabilityStatus::NotReachable);
}

TEST_F(ReachabilityTest, NothingIsReportedBeforeStart)
{
    install();
    monitor.simulate(ReachabilityStatus::NotReachable);
    fnd::RunLoop::main().settle(1);
    EXPECT_TRUE(reports.empty());
    monitor.start();
    fnd::RunLoop::main().settle(1);
    EXPECT_EQ(reports, std::vector { ReachabilityStatus::NotReachable });
}

TEST_F(ReachabilityTest, RealSourceIsPolledOnTheLoopClock)
{
    auto status = ReachabilityStatus::ViaWiFi;
    monitor.setSource([&] { return status; });
    monitor.start();
    install();
    fnd::RunLoop::main().settle(1);
    status = ReachabilityStatus::NotReachable;
    fnd::RunLoop::main().advance(Reachability::pollInterval + 0.1);
    fnd::RunLoop::main().settle(1);
    EXPECT_EQ(reports, (std::vector { ReachabilityStatus::ViaWiFi, ReachabilityStatus::NotReachable }));
    monitor.stop();
}

TEST(ReachabilityInterfaces, MachineInterfacesGiveAKnownStatus)
{
    auto status = Reachability::interfaceStatus();
    EXPECT_TRUE(status == ReachabilityStatus::ViaWiFi || status == ReachabilityStatus::NotReachable);
}

}
