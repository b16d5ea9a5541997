#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// A screen answering several alerts through one delegate, told apart by tag.
struct Answers : AlertViewDelegate, ActionSheetDelegate {
    std::vector<std::pair<int, int>> clicks;   // tag, index
    std::vector<std::string> order;
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        clicks.emplace_back(alert.tag(), index);
        order.push_back("clicked");
        EXPECT_TRUE(alert.isVisible()) << "the delegate hears of the tap before the alert goes";
    }
    void didDismissWithButtonIndex(AlertView&, int) override { order.push_back("dismissed"); }
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override { clicks.emplace_back(sheet.tag(), index); }
};

class CtlAlertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        answers = std::make_shared<Answers>();
    }
    void TearDown() override
    {
        AlertView::dismissAll();
        ActionSheet::dismissAll();
        window.reset();
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    void tapOn(const std::shared_ptr<View>& v) { window->sendTap(v->convertPointTo(v->bounds().center(), nullptr)); }

    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<Answers> answers;
};

}

TEST_F(CtlAlertTest, ButtonTapsReachTheDelegateWithTheAlertsTag)
{
    struct Case {
        int tag;
        std::string button;
        int index;
    } cases[] = {
        { 1, "暂不更新", 0 },
        { 1, "前往更新", 1 },
        { 7, "知道了", 0 },
    };
    for (const auto& c : cases) {
        answers->clicks.clear();
        auto alert = std::make_shared<AlertView>("提示", "Vardly版本更新啦！赶紧去更新吧~", answers,
                                                 c.tag == 1 ? "暂不更新" : "知道了",
                                                 c.tag == 1 ? std::vector<std::string> { "前往更新" } : std::vector<std::string> {});
        alert->setTag(c.tag);
        alert->show();
        alert.reset();   // the window's alert stack keeps it
        auto shown = AlertView::topAlert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->superview(), window.get());
        auto& buttons = shown->buttons();
        auto it = std::find_if(buttons.begin(), buttons.end(), [&](auto& b) { return b->currentTitle() == c.button; });
        ASSERT_NE(it, buttons.end());
        tapOn(*it);
        EXPECT_EQ(answers->clicks, (std::vector<std::pair<int, int>> { { c.tag, c.index } }));
        EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
    ASSERT_GE(answers->order.size(), 2u);
    EXPECT_EQ(answers->order[0], "clicked");
    EXPECT_EQ(answers->order[1], "dismissed");
}

TEST_F(CtlAlertTest, AlertCoversTheScreenUntilAnswered)
{
    int underneath = 0;
    auto button = std::make_shared<Button>(Rect(0, 300, 375, 60));
    button->addAction([&](Control&) { ++underneath; }, ControlEvent::TouchUpInside);
    window->addSubview(button);
    auto alert = std::make_shared<AlertView>("通知", "hello", std::weak_ptr<AlertViewDelegate> {}, "知道了！");
    int blockIndex = -1;
    alert->onClick = [&](AlertView&, int index) { blockIndex = index; };
    alert->show();
    window->sendTap({ 10, 310 });
    EXPECT_EQ(underneath, 0);
    EXPECT_EQ(alert->messageLabel()->text(), "hello");
    EXPECT_FALSE(alert->tapButton("不存在"));
    EXPECT_TRUE(alert->tapButton("知道了！"));
    EXPECT_EQ(blockIndex, 0);
    EXPECT_FALSE(alert->tapButton("知道了！")) << "answered once";
    window->sendTap({ 10, 310 });
    EXPECT_EQ(underneath, 1);
}

TEST_F(CtlAlertTest, NewestAlertShowsAndTheOneBelowReturns)
{
    auto first = std::make_shared<AlertView>("a", "", answers, "ok");
    auto second = std::make_shared<AlertView>("b", "", answers, "ok");
    first->show();
    second->show();
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2u);
    EXPECT_TRUE(first->isHidden());
    second->tapButtonAtIndex(0);
    EXPECT_EQ(AlertView::topAlert(), first);
    EXPECT_FALSE(first->isHidden());
}

TEST_F(CtlAlertTest, ActionSheetIndicesAndCancelByTappingOutside)
{
    auto sheet = std::make_shared<ActionSheet>("请选择", answers, "取消", "", std::vector<std::string> { "拍照", "本地相册" });
    sheet->setTag(8);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    auto host = std::make_shared<View>(window->bounds());
    window->addSubview(host);
    sheet->showInView(*host);
    ASSERT_EQ(ActionSheet::topSheet(), sheet);
    tapOn(sheet->buttons()[1]);
    EXPECT_EQ(answers->clicks, (std::vector<std::pair<int, int>> { { 8, 1 } }));

    answers->clicks.clear();
    sheet->showInView(*host);
    window->sendTap({ 100, 50 });   // the dimmed area
    EXPECT_EQ(answers->clicks, (std::vector<std::pair<int, int>> { { 8, 2 } }));
    EXPECT_EQ(ActionSheet::topSheet(), nullptr);
}
