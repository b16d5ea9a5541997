#include "common/ButtonBackgroundColor.h"

#include <gtest/gtest.h>

TEST(ButtonBackgroundColor, TheColourFillsTheButtonInItsState)
{
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 80, 30));
    ButtonBackgroundColor::setBackgroundColor(*button, ui::Color::white(), ui::ControlState::Normal);
    ButtonBackgroundColor::setBackgroundColor(*button, ui::Color::rgba(1, 0, 0), ui::ControlState::Highlighted);
    auto normal = button->backgroundImageForState(ui::ControlState::Normal);
    auto highlighted = button->backgroundImageForState(ui::ControlState::Highlighted);
    ASSERT_TRUE(normal && highlighted);
    EXPECT_EQ(normal->size(), (ui::Size { 1, 1 }));
    EXPECT_EQ(normal->rgba(), (std::vector<uint8_t> { 255, 255, 255, 255 }));
    EXPECT_EQ(highlighted->rgba(), (std::vector<uint8_t> { 255, 0, 0, 255 }));
    EXPECT_EQ(button->currentBackgroundImage(), normal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentBackgroundImage(), highlighted);
}
