#include "app/AppDelegate.h"

#include "platform/foundation/RunLoop.h"
#include "platform/http/Reachability.h"

#include <gtest/gtest.h>

using http::ReachabilityStatus;

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { AppDelegate::setShared(std::make_shared<AppDelegate>()); }
    void TearDown() override { AppDelegate::setShared(nullptr); }
};

TEST_F(AppDelegateTest, SharedIsOneInstanceUntilReplaced)
{
    auto first = AppDelegate::shared();
    EXPECT_EQ(first, AppDelegate::shared());
    AppDelegate::setShared(nullptr);
    EXPECT_NE(first, AppDelegate::shared());
}

TEST_F(AppDelegateTest, NetStateIsUnsetUntilTheFirstReport)
{
    EXPECT_FALSE(AppDelegate::shared()->netState);
    EXPECT_FALSE(AppDelegate::shared()->userModel);
}

TEST_F(AppDelegateTest, ReachabilityStatusMapsOntoNetState)
{
    const std::pair<ReachabilityStatus, const char*> table[] = {
        { ReachabilityStatus::Unknown, "wifi" },
        { ReachabilityStatus::NotReachable, "0" },
        { ReachabilityStatus::ViaWWAN, "移动网络" },
        { ReachabilityStatus::ViaWiFi, "wifi" },
    };
    for (const auto& [status, expected] : table) {
        AppDelegate::applyReachabilityStatus(status);
        EXPECT_EQ(AppDelegate::shared()->netState, expected) << static_cast<int>(status);
    }
}

TEST_F(AppDelegateTest, AnyOtherStatusLeavesNetStateAlone)
{
    AppDelegate::applyReachabilityStatus(ReachabilityStatus::ViaWWAN);
    AppDelegate::applyReachabilityStatus(static_cast<ReachabilityStatus>(7));
    EXPECT_EQ(AppDelegate::shared()->netState, "移动网络");
}

TEST_F(AppDelegateTest, FollowsTheSharedMonitorAsItChanges)
{
    auto& loop = fnd::RunLoop::main();
    loop.adoptCurrentThread();
    loop.reset();
    auto& monitor = http::Reachability::shared();
    monitor.simulate(ReachabilityStatus::ViaWiFi);
    monitor.start();
    monitor.setHandler(&AppDelegate::applyReachabilityStatus);
    loop.settle(5);
    EXPECT_EQ(AppDelegate::shared()->netState, "wifi");

    monitor.simulate(ReachabilityStatus::ViaWWAN);
    loop.settle(5);
    EXPECT_EQ(AppDelegate::shared()->netState, "移动网络");

    monitor.simulate(ReachabilityStatus::NotReachable);
    loop.settle(5);
    EXPECT_EQ(AppDelegate::shared()->netState, "0");

    monitor.setHandler({});
    monitor.stop();
    loop.reset();
}
