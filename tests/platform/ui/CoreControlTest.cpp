#include "CoreUiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"

using namespace ui;

namespace {

struct Screen : std::enable_shared_from_this<Screen> {
    int clicks = 0;
    void buttonClick(Control&) { ++clicks; }
};

}

TEST_F(CoreUiTest, TouchUpInsideFiresOnlyInsideAndWhenEnabled)
{
    struct Case {
        const char* name;
        bool enabled;
        Point down;
        Point up;
        int expected;
    };
    const Case cases[] = {
        { "tap inside", true, { 50, 120 }, { 50, 120 }, 1 },
        { "disabled", false, { 50, 120 }, { 50, 120 }, 0 },
        { "released outside", true, { 50, 120 }, { 300, 400 }, 0 },
        { "tap beside the button", true, { 250, 120 }, { 250, 120 }, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto button = std::make_shared<Button>(Rect(20, 100, 100, 40));
        button->setEnabled(c.enabled);
        int fired = 0;
        button->addAction([&](Control&) { ++fired; }, ControlEvent::TouchUpInside);
        window->addSubview(button);
        window->touchDown(c.down);
        if (c.up != c.down)
            window->touchMove(c.up);
        window->touchUp(c.up);
        EXPECT_EQ(fired, c.expected);
        EXPECT_FALSE(button->isHighlighted());
        TearDown();
    }
}

TEST_F(CoreUiTest, TargetsAreHeldWeaklyAndCanBeRemoved)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
    auto screen = std::make_shared<Screen>();
    auto other = std::make_shared<Screen>();
    button->addTarget(screen, &Screen::buttonClick, ControlEvent::TouchUpInside);
    button->addTarget(other, &Screen::buttonClick, ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->clicks, 1);
    EXPECT_EQ(other->clicks, 1);

    button->removeTarget(other.get(), ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ControlEvent::ValueChanged);
    EXPECT_EQ(screen->clicks, 2);
    EXPECT_EQ(other->clicks, 2);

    // A screen that went away is not called and not kept alive.
    std::weak_ptr<Screen> weak = screen;
    screen.reset();
    EXPECT_TRUE(weak.expired());
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

TEST_F(CoreUiTest, ButtonShowsPerStateValuesWithNormalAsFallback)
{
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle("登录");
    button->setTitle("已选", ControlState::Selected);
    button->setTitleColor(Color::rgb255(241, 75, 131));
    EXPECT_EQ(button->currentTitle(), "登录");
    EXPECT_EQ(button->titleLabel()->text(), "登录");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "已选");
    EXPECT_EQ(button->titleLabel()->text(), "已选");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "已选");
    button->setSelected(false);
    button->setHighlighted(false);
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "登录");
    EXPECT_EQ(button->currentTitleColor(), Color::rgb255(241, 75, 131));
}

TEST_F(CoreUiTest, ControlKeepsItsTapFromGestureRecognizersAround)
{
    auto container = std::make_shared<View>(Rect(0, 0, 375, 300));
    int containerTaps = 0;
    container->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++containerTaps; }));
    auto button = std::make_shared<Button>(Rect(20, 20, 100, 40));
    int clicks = 0;
    button->addAction([&](Control&) { ++clicks; }, ControlEvent::TouchUpInside);
    container->addSubview(button);
    window->addSubview(container);

    window->sendTap({ 50, 30 });
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(containerTaps, 0);
    window->sendTap({ 200, 200 });
    EXPECT_EQ(containerTaps, 1);
}

TEST_F(CoreUiTest, SwitchAndPageControlReportUserChangesOnly)
{
    auto toggle = std::make_shared<Switch>(Rect(10, 10, 0, 0));
    int changes = 0;
    toggle->addAction([&](Control&) { ++changes; }, ControlEvent::ValueChanged);
    window->addSubview(toggle);
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);
    window->sendTap({ 30, 20 });
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);

    auto dots = std::make_shared<PageControl>(Rect(100, 300, 80, 30));
    dots->setNumberOfPages(3);
    int pageChanges = 0;
    dots->addAction([&](Control&) { ++pageChanges; }, ControlEvent::ValueChanged);
    window->addSubview(dots);
    window->sendTap({ 170, 315 });
    EXPECT_EQ(dots->currentPage(), 1);
    dots->setEnabled(false);
    window->sendTap({ 170, 315 });
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(pageChanges, 1);
}
