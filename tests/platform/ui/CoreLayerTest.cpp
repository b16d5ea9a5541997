#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

TEST(CoreLayerTest, ArcLengthAndStrokeEndCoverTheRightFraction)
{
    constexpr double pi = 3.141592653589793;
    // A ring as the countdown draws it: 40 x 40, line width 2, from twelve o'clock clockwise.
    Path ring = Path::arc({ 20, 20 }, 18, -90 * pi / 180, 270 * pi / 180, true);
    EXPECT_NEAR(ring.length(), 2 * pi * 18, 1e-9);
    auto quarter = ring.flatten(0.25);
    ASSERT_FALSE(quarter.empty());
    EXPECT_NEAR(quarter.front().x, 20, 1e-9);
    EXPECT_NEAR(quarter.front().y, 2, 1e-9);
    // A quarter ends at three o'clock.
    EXPECT_NEAR(quarter.back().x, 38, 1e-6);
    EXPECT_NEAR(quarter.back().y, 20, 1e-6);
    EXPECT_TRUE(ring.flatten(0).empty());

    Path box = Path::rect({ 0, 0, 10, 20 });
    EXPECT_DOUBLE_EQ(box.length(), 60);
}

TEST(CoreLayerTest, SublayersMasksAndGradients)
{
    auto view = std::make_shared<View>(Rect(0, 0, 40, 40));
    auto track = std::make_shared<ShapeLayer>();
    auto progress = std::make_shared<ShapeLayer>();
    view->layer()->addSublayer(track);
    view->layer()->addSublayer(progress);
    EXPECT_EQ(view->layer()->sublayers().size(), 2u);

    // Using a layer as a mask takes it out of the tree it was in.
    auto container = std::make_shared<Layer>();
    container->setMask(progress);
    EXPECT_EQ(view->layer()->sublayers().size(), 1u);
    EXPECT_EQ(progress->superlayer(), nullptr);
    view->layer()->addSublayer(container);
    container->removeFromSuperlayer();
    EXPECT_FALSE(view->layer()->contains(container.get()));

    GradientLayer gradient;
    gradient.colors = { Color::rgba(1, 1, 0), Color::rgba(0, 1, 1) };
    EXPECT_EQ(gradient.colorAt(0), Color::rgba(1, 1, 0));
    EXPECT_EQ(gradient.colorAt(0.5), Color::rgba(0.5, 1, 0.5));
    EXPECT_EQ(gradient.colorAt(2), Color::rgba(0, 1, 1));
}
