#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace outside;

namespace {

class ProgressHUDTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<ui::View>(window->bounds());
        window->addSubview(screen);
    }
    void TearDown() override
    {
        ProgressHUD::reset();
        window.reset();
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screen;
};

}

TEST_F(ProgressHUDTest, BlockingSpinnerSwallowsTouchesUntilHidden)
{
    int taps = 0;
    auto button = std::make_shared<ui::Button>(ui::Rect(20, 300, 335, 44));
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    screen->addSubview(button);

    auto hud = ProgressHUD::showHUDAddedTo(screen, true);
    EXPECT_EQ(hud->frame(), screen->bounds());
    EXPECT_EQ(ProgressHUD::HUDForView(*screen), hud);
    window->sendTap({ 100, 320 });
    EXPECT_EQ(taps, 0);
    loop.advance(30);
    EXPECT_EQ(ProgressHUD::blockingHUDs().size(), 1u) << "the spinner waits for the screen to hide it";

    EXPECT_TRUE(ProgressHUD::hideHUDForView(*screen, true));
    EXPECT_FALSE(ProgressHUD::hideHUDForView(*screen, true));
    window->sendTap({ 100, 320 });
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressHUDTest, MessagesHideThemselvesOnTheClock)
{
    struct Case {
        void (*show)(const std::string&);
        ProgressHUD::Kind kind;
        const char* text;
    } cases[] = {
        { &ProgressHUD::showFailure, ProgressHUD::Kind::Failure, "加载失败" },
        { &ProgressHUD::showSuccess, ProgressHUD::Kind::Success, "设置成功" },
        { &ProgressHUD::showInfo, ProgressHUD::Kind::Info, "暂无数据" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.show(c.text);
        auto shown = ProgressHUD::currentMessage();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), c.text);
        EXPECT_EQ(shown->kind(), c.kind);
        EXPECT_EQ(shown->superview(), window.get());
        loop.advance(1.4);
        EXPECT_TRUE(ProgressHUD::currentMessage());
        loop.advance(0.2);
        EXPECT_FALSE(ProgressHUD::currentMessage());
        EXPECT_EQ(shown->superview(), nullptr);
    }
    EXPECT_GT(ProgressHUD::displayDuration(std::string(60, 'x')), ProgressHUD::displayDuration("短"));
    EXPECT_EQ(ProgressHUD::displayDuration(std::string(500, 'x')), 5.0);
}

TEST_F(ProgressHUDTest, NewMessageReplacesTheOldAndOutlivesItsTimer)
{
    ProgressHUD::showFailure("加载失败");
    loop.advance(1.0);
    ProgressHUD::showSuccess("上传成功");
    loop.advance(0.8);   // the first message's time is up; the second stays
    ASSERT_TRUE(ProgressHUD::currentMessage());
    EXPECT_EQ(ProgressHUD::currentMessage()->text(), "上传成功");
}

TEST_F(ProgressHUDTest, LoadingStaysUntilDismissedAndLetsTouchesThrough)
{
    int taps = 0;
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 375, 667));
    button->addAction([&](ui::Control&) { ++taps; }, ui::ControlEvent::TouchUpInside);
    screen->addSubview(button);
    ProgressHUD::showLoading("上传中...");
    loop.advance(60);
    ASSERT_TRUE(ProgressHUD::currentMessage());
    EXPECT_EQ(ProgressHUD::currentMessage()->kind(), ProgressHUD::Kind::Loading);
    window->sendTap({ 187, 333 });
    EXPECT_EQ(taps, 1);
    ProgressHUD::dismiss();
    EXPECT_FALSE(ProgressHUD::currentMessage());
}
