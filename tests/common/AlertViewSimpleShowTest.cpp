#include "common/AlertViewSimpleShow.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

class AlertViewSimpleShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        ui::AlertView::dismissAll();
        window.reset();
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::SystemClock>());
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::vector<std::string> heard;

    std::shared_ptr<ui::AlertView> show(const std::string& name, const std::string& cancel, std::vector<std::string> others)
    {
        return AlertViewSimpleShow::showAlertViewWithTitle(
            name, "message", cancel, others,
            [this, name](int index) { heard.push_back(name + " dismiss " + std::to_string(index)); },
            [this, name] { heard.push_back(name + " cancel"); });
    }
};

}

TEST_F(AlertViewSimpleShowTest, ButtonsRunTheBlocksOfTheirOwnAlert)
{
    struct Case {
        const char* tap;
        const char* expected;
    } cases[] = {
        { "取消", "first cancel" },
        { "确定", "first dismiss 0" },
        { "再试", "first dismiss 1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tap);
        heard.clear();
        auto first = show("first", "取消", { "确定", "再试" });
        auto second = show("second", "知道了", { "好" });
        EXPECT_EQ(first->title(), "first");
        EXPECT_EQ(first->buttonTitles(), (std::vector<std::string> { "取消", "确定", "再试" }));
        EXPECT_TRUE(first->isVisible());
        // The second alert goes first, then the first one answers with its own blocks.
        EXPECT_TRUE(second->tapButton("知道了"));
        EXPECT_TRUE(first->tapButton(c.tap));
        EXPECT_EQ(heard, (std::vector<std::string> { "second cancel", c.expected }));
    }
}

TEST_F(AlertViewSimpleShowTest, WithoutACancelButtonTheFirstOtherButtonIsZero)
{
    auto alert = show("only", "", { "一", "二" });
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_TRUE(alert->tapButton("一"));
    EXPECT_EQ(heard, std::vector<std::string> { "only dismiss 0" });
}

TEST_F(AlertViewSimpleShowTest, EmptyBlocksRunNothing)
{
    auto alert = AlertViewSimpleShow::showAlertViewWithTitle("t", "m", "取消", { "好" }, {}, {});
    EXPECT_TRUE(alert->tapButton("好"));
    auto other = AlertViewSimpleShow::showAlertViewWithTitle("t", "m", "取消", { "好" }, {}, {});
    EXPECT_TRUE(other->tapButton("取消"));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}
