#include "platform/foundation/RunLoop.h"
#include "platform/outside/RefreshFooter.h"
#include "platform/outside/RefreshHeader.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace outside;

namespace {

struct Listener : RefreshDelegate {
    std::vector<const RefreshControl*> began;
    void refreshViewBeginRefreshing(RefreshControl& control) override { began.push_back(&control); }
};

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        scroll = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
        scroll->setContentSize({ 375, 2000 });
        listener = std::make_shared<Listener>();
        head = RefreshHeader::header();
        head->setScrollView(scroll);
        head->delegate = listener;
        foot = RefreshFooter::footer();
        foot->setScrollView(scroll);
        foot->delegate = listener;
    }
    void TearDown() override
    {
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::ScrollView> scroll;
    std::shared_ptr<Listener> listener;
    std::shared_ptr<RefreshHeader> head;
    std::shared_ptr<RefreshFooter> foot;
};

}

TEST_F(RefreshTest, HeaderFollowsThePullAndRefreshesOnRelease)
{
    EXPECT_EQ(head->stateText(), "下拉可以刷新");
    int blocks = 0;
    head->refreshingBlock = [&] { ++blocks; };
    scroll->beginUserDrag();
    scroll->moveUserDrag({ 0, 40 });
    EXPECT_EQ(head->state(), RefreshState::Idle);
    EXPECT_EQ(head->stateText(), "下拉可以刷新");
    scroll->moveUserDrag({ 0, 90 });
    EXPECT_EQ(head->state(), RefreshState::Pulling);
    EXPECT_EQ(head->stateText(), "松开立即刷新");
    scroll->moveUserDrag({ 0, 40 });   // pushed back up before letting go
    EXPECT_EQ(head->state(), RefreshState::Idle);
    scroll->moveUserDrag({ 0, 90 });
    scroll->endUserDrag();
    EXPECT_EQ(head->state(), RefreshState::Refreshing);
    EXPECT_EQ(head->stateText(), "正在帮你刷新数据...");
    EXPECT_EQ(head->statusLabel()->text(), "正在帮你刷新数据...");
    EXPECT_EQ(listener->began, std::vector<const RefreshControl*>({ head.get() }));
    EXPECT_EQ(blocks, 1);
    EXPECT_TRUE(head->isRefreshing());
    loop.advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, -RefreshControl::stripHeight) << "the strip stays in view while loading";

    head->endRefreshing();
    EXPECT_EQ(head->stateText(), "下拉可以刷新");
    loop.advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshTest, ShortPullDoesNotRefresh)
{
    scroll->userDrag({ 0, 50 });
    loop.advance(0.5);
    EXPECT_EQ(head->state(), RefreshState::Idle);
    EXPECT_TRUE(listener->began.empty());
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(RefreshTest, FooterLoadsMoreUntilThereIsNoMore)
{
    scroll->setContentOffset({ 0, 2000 - 667 });
    scroll->beginUserDrag();
    scroll->moveUserDrag({ 0, -30 });
    EXPECT_EQ(foot->stateText(), "上拉可以加载更多数据");
    scroll->moveUserDrag({ 0, -80 });
    EXPECT_EQ(foot->stateText(), "松开立即加载更多数据");
    scroll->endUserDrag();
    EXPECT_EQ(foot->stateText(), "正在帮你加载数据...");
    EXPECT_EQ(listener->began, std::vector<const RefreshControl*>({ foot.get() }));
    EXPECT_EQ(head->state(), RefreshState::Idle) << "the header keeps out of a pull at the bottom";

    foot->endRefreshingWithNoMoreData();
    EXPECT_EQ(foot->state(), RefreshState::NoMoreData);
    loop.advance(0.5);
    scroll->userDrag({ 0, -120 });
    EXPECT_EQ(listener->began.size(), 1u) << "no more pages: pulling does nothing";
    foot->resetNoMoreData();
    EXPECT_EQ(foot->stateText(), "上拉可以加载更多数据");
}

TEST_F(RefreshTest, RefreshingFromCodeRevealsTheHeaderAndCallsBack)
{
    head->beginRefreshing();
    EXPECT_TRUE(head->isRefreshing());
    EXPECT_EQ(listener->began.size(), 1u);
    loop.advance(0.5);
    EXPECT_EQ(scroll->contentOffset().y, -RefreshControl::stripHeight);
    head->beginRefreshing();
    EXPECT_EQ(listener->began.size(), 1u) << "already refreshing";
}

TEST_F(RefreshTest, RefreshingThatEndsBeforeTheStripShowsLeavesTheListAtRest)
{
    // A reply that comes back at once: the strip's slide into view must not go on without it.
    head->beginRefreshing();
    head->endRefreshing();
    loop.advance(0.5);
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(RefreshTest, FreedControlsLeaveTheScrollView)
{
    std::weak_ptr<RefreshHeader> weak = head;
    head->free();
    EXPECT_EQ(head->superview(), nullptr);
    head.reset();
    EXPECT_TRUE(weak.expired());
    scroll->userDrag({ 0, 120 });   // nothing observes any more
    EXPECT_TRUE(listener->began.empty());
}
