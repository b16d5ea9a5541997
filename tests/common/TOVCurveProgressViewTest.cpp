#include "common/TOVCurveProgressView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

struct Recorder : TOVCurveProgressViewDelegate {
    struct Call {
        double progress;
        double last;
    };
    std::vector<Call> calls;
    void progressView(TOVCurveProgressView&, double progress, double lastProgress) override
    {
        calls.push_back({ progress, lastProgress });
    }
};

bool hasSublayer(const ui::View& view, const ui::Layer* layer)
{
    for (const auto& l : view.layer()->sublayers())
        if (l.get() == layer)
            return true;
    return false;
}

}

TEST(TOVCurveProgressView, StartsAsAFaintCyanTrackAndAnEmptyBlueStroke)
{
    auto view = std::make_shared<TOVCurveProgressView>(ui::Rect(0, 0, 50, 50));
    EXPECT_EQ(view->startAngle(), -90);
    EXPECT_EQ(view->endAngle(), 270);
    EXPECT_EQ(view->progressLineWidth(), 3);
    EXPECT_EQ(view->progress(), 0);
    EXPECT_EQ(view->enableGradient(), 0);
    auto& track = *view->trackLayer();
    EXPECT_EQ(track.strokeColor, ui::Color::rgba(0, 1, 1));
    EXPECT_EQ(track.opacity, 0.25);
    EXPECT_FALSE(track.fillColor);
    EXPECT_EQ(track.lineCap, ui::LineCap::Round);
    auto& stroke = *view->progressLayer();
    EXPECT_EQ(stroke.strokeColor, ui::Color::rgba(0, 0, 1));
    EXPECT_EQ(stroke.strokeEnd, 0);
    EXPECT_EQ(stroke.lineWidth, 3);
    EXPECT_FALSE(stroke.fillColor);
    EXPECT_TRUE(hasSublayer(*view, &track));
    EXPECT_TRUE(hasSublayer(*view, &stroke));
}

TEST(TOVCurveProgressView, ProgressIsClampedAndTheDelegateHearsNewAndPrevious)
{
    struct Case {
        double set;
        double stored;
    } cases[] = { { 1.2, 1 }, { -0.5, 0 }, { 0.4, 0.4 }, { 1, 1 }, { 0, 0 } };
    auto view = std::make_shared<TOVCurveProgressView>(ui::Rect(0, 0, 40, 40));
    auto recorder = std::make_shared<Recorder>();
    view->delegate = recorder;
    double previous = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        view->setProgress(c.set);
        EXPECT_EQ(view->progress(), c.stored);
        EXPECT_EQ(view->lastProgress(), previous);
        EXPECT_EQ(view->progressLayer()->strokeEnd, c.stored);
        ASSERT_FALSE(recorder->calls.empty());
        EXPECT_EQ(recorder->calls.back().progress, c.stored);
        EXPECT_EQ(recorder->calls.back().last, previous);
        previous = c.stored;
    }
    EXPECT_EQ(recorder->calls.size(), std::size(cases));
    view->setProgress(0.7, false);
    EXPECT_EQ(view->progressLayer()->strokeEnd, 0.7);
}

TEST(TOVCurveProgressView, TheArcsRadiusComesFromTheWidthAndTheLineWidth)
{
    auto view = std::make_shared<TOVCurveProgressView>(ui::Rect(0, 0, 40, 40));
    view->setProgressLineWidth(2);
    for (auto* layer : { view->trackLayer().get(), view->progressLayer().get() }) {
        ASSERT_EQ(layer->path.elements().size(), 1u);
        const auto& arc = layer->path.elements()[0];
        EXPECT_EQ(arc.kind, ui::Path::Kind::Arc);
        EXPECT_EQ(arc.point, (ui::Point { 20, 20 }));
        EXPECT_DOUBLE_EQ(arc.radius, 18);
        EXPECT_DOUBLE_EQ(arc.startAngle, -std::numbers::pi / 2);
        EXPECT_DOUBLE_EQ(arc.endAngle, 3 * std::numbers::pi / 2);
        EXPECT_TRUE(arc.clockwise);
        EXPECT_EQ(layer->lineWidth, 2);
    }
    // A quarter of the default arc ends at three o'clock.
    view->setProgress(0.25);
    auto points = view->progressLayer()->path.flatten(view->progressLayer()->strokeEnd);
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(points.back().x, 38, 1e-6);
    EXPECT_NEAR(points.back().y, 20, 1e-6);

    view->setStartAngle(0);
    view->setEndAngle(180);
    const auto& half = view->trackLayer()->path.elements()[0];
    EXPECT_DOUBLE_EQ(half.startAngle, 0);
    EXPECT_DOUBLE_EQ(half.endAngle, std::numbers::pi);

    // A new size rebuilds the arc at the next layout.
    view->setFrame({ 0, 0, 100, 100 });
    view->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view->trackLayer()->path.elements()[0].radius, 48);
    EXPECT_EQ(view->progressLayer()->frame, (ui::Rect { 0, 0, 100, 100 }));
}

TEST(TOVCurveProgressView, TooThinALineOrNoColourChangesNothing)
{
    auto view = std::make_shared<TOVCurveProgressView>(ui::Rect(0, 0, 40, 40));
    auto before = view->trackLayer()->path.elements()[0];
    view->setProgressLineWidth(0.3);
    EXPECT_EQ(view->progressLineWidth(), 3);
    EXPECT_EQ(view->trackLayer()->lineWidth, 3);
    EXPECT_EQ(view->trackLayer()->path.elements()[0].radius, before.radius);

    view->setProgressColor(ui::Color::rgba(1, 0, 0));
    view->setProgressColor(std::nullopt);
    EXPECT_EQ(view->progressColor(), ui::Color::rgba(1, 0, 0));
    EXPECT_EQ(view->progressLayer()->strokeColor, ui::Color::rgba(1, 0, 0));

    // The track's opacity follows its colour's own alpha.
    view->setCurveBgColor(ui::Color::rgba(1, 1, 1, 0.5));
    EXPECT_EQ(view->trackLayer()->opacity, 0.5);
    EXPECT_EQ(view->trackLayer()->strokeColor, ui::Color::rgba(1, 1, 1, 0.5));
}

TEST(TOVCurveProgressView, TheGradientShowsTheStrokeThroughTwoHalves)
{
    auto view = std::make_shared<TOVCurveProgressView>(ui::Rect(0, 0, 40, 40));
    view->setProgressColor(ui::Color::rgba(1, 0, 0));
    view->setEnableGradient(1);
    auto container = view->gradientLayer();
    EXPECT_TRUE(hasSublayer(*view, container.get()));
    EXPECT_FALSE(hasSublayer(*view, view->progressLayer().get()));
    EXPECT_EQ(container->mask(), view->progressLayer());
    const ui::Color yellow = ui::Color::rgba(1, 1, 0);
    ASSERT_TRUE(view->gradientLayer1() && view->gradientLayer2());
    EXPECT_EQ(view->gradientLayer1()->frame, (ui::Rect { 0, 0, 20, 40 }));
    EXPECT_EQ(view->gradientLayer1()->colors, (std::vector<ui::Color> { yellow, ui::Color::rgba(0, 1, 1) }));
    EXPECT_EQ(view->gradientLayer2()->frame, (ui::Rect { 20, 0, 20, 40 }));
    EXPECT_EQ(view->gradientLayer2()->colors, (std::vector<ui::Color> { yellow, ui::Color::rgba(0, 1, 0) }));
    for (auto* g : { view->gradientLayer1().get(), view->gradientLayer2().get() }) {
        EXPECT_EQ(g->startPoint, (ui::Point { 0.5, 0.2 }));
        EXPECT_EQ(g->endPoint, (ui::Point { 0.5, 0.5 }));
    }
    // Switching on again keeps the one container.
    view->setEnableGradient(2);
    EXPECT_EQ(view->gradientLayer(), container);

    view->setEnableGradient(0);
    EXPECT_FALSE(hasSublayer(*view, container.get()));
    EXPECT_TRUE(hasSublayer(*view, view->progressLayer().get()));
    EXPECT_EQ(view->progressLayer()->strokeColor, ui::Color::rgba(1, 0, 0));
    EXPECT_FALSE(container->mask());
}
