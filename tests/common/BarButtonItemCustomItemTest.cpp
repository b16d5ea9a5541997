#include "common/BarButtonItemCustomItem.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

namespace {

struct Screen {
    int taps = 0;
    void back(ui::Control&) { ++taps; }
};

std::shared_ptr<ui::Button> buttonOf(const std::shared_ptr<ui::BarButtonItem>& item)
{
    return std::dynamic_pointer_cast<ui::Button>(item->customView);
}

}

TEST(BarButtonItemCustomItem, TitleItemsAreAlways40By50)
{
    for (const char* title : { "", "存", "保存", "一个很长很长很长很长的标题" }) {
        SCOPED_TRACE(title);
        auto item = BarButtonItemCustomItem::itemWithTarget(ui::Control::Action {}, std::string(title), ui::Color::white());
        auto button = buttonOf(item);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame().size, (ui::Size { 40, 50 }));
        EXPECT_EQ(button->titleForState(ui::ControlState::Normal), title);
        EXPECT_EQ(button->titleColorForState(ui::ControlState::Normal), ui::Color::white());
    }
}

TEST(BarButtonItemCustomItem, TheButtonCallsTheTargetOnTouchUpInside)
{
    auto screen = std::make_shared<Screen>();
    auto item = BarButtonItemCustomItem::itemWithTarget(screen, &Screen::back, std::string("nav_back"), std::string("nav_back_h"));
    auto button = buttonOf(item);
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
    EXPECT_EQ(screen->taps, 0);
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->taps, 1);
    // The screen is held weakly.
    screen.reset();
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
}

TEST(BarButtonItemCustomItem, PictureItemsCarryAPicturePerState)
{
    auto item = BarButtonItemCustomItem::itemWithTarget(ui::Control::Action {}, std::string("a"), std::string("b"), std::string("c"));
    auto button = buttonOf(item);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->buttonType(), ui::ButtonType::Custom);
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Normal)->name(), "a");
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Selected)->name(), "b");
    EXPECT_EQ(button->backgroundImageForState(ui::ControlState::Highlighted)->name(), "c");
    // Sized to the picture: a missing bundle picture has no size.
    EXPECT_EQ(button->frame().size, button->currentBackgroundImage()->size());
}
