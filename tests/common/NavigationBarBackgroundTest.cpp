#include "common/NavigationBarBackground.h"

#include <gtest/gtest.h>

TEST(NavigationBarBackground, OneOverlayPerBarUntilReset)
{
    auto bar = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 375, 64));
    EXPECT_FALSE(NavigationBarBackground::overlay(*bar));

    NavigationBarBackground::cnSetBackgroundColor(*bar, ui::Color::rgba(1, 0, 0));
    auto first = NavigationBarBackground::overlay(*bar);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), bar.get());
    EXPECT_EQ(bar->subviews().front(), first) << "below all of the bar's parts";
    EXPECT_EQ(first->frame(), (ui::Rect { 0, -20, 375, 84 }));
    EXPECT_FALSE(first->isUserInteractionEnabled());
    EXPECT_EQ(first->backgroundColor(), ui::Color::rgba(1, 0, 0));

    NavigationBarBackground::cnSetBackgroundColor(*bar, ui::Color::rgba(0, 0, 1));
    EXPECT_EQ(NavigationBarBackground::overlay(*bar), first);
    EXPECT_EQ(first->backgroundColor(), ui::Color::rgba(0, 0, 1));
    size_t overlays = 0;
    for (const auto& v : bar->subviews())
        overlays += v == first;
    EXPECT_EQ(overlays, 1u);

    NavigationBarBackground::cnReset(*bar);
    EXPECT_FALSE(NavigationBarBackground::overlay(*bar));
    EXPECT_EQ(first->superview(), nullptr);
    NavigationBarBackground::cnSetBackgroundColor(*bar, ui::Color::white());
    auto second = NavigationBarBackground::overlay(*bar);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);

    // Each bar has its own.
    auto other = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 375, 64));
    EXPECT_FALSE(NavigationBarBackground::overlay(*other));
}
