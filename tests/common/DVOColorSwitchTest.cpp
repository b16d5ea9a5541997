#include "common/DVOColorSwitch.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

// A 60 x 30 switch at (100, 100) in a window on a virtual clock.
class DVOColorSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
        sw = std::make_shared<DVOColorSwitch>(ui::Rect(100, 100, 60, 30));
        sw->addAction([this](ui::Control&) { events.push_back(sw->isOn()); }, ui::ControlEvent::ValueChanged);
        window->addSubview(sw);
        fnd::RunLoop::main().runOnce();
    }
    void TearDown() override
    {
        sw.reset();
        window.reset();
        fnd::RunLoop::main().reset();
        fnd::RunLoop::main().setClock(std::make_shared<fnd::SystemClock>());
    }
    void advance(double seconds) { fnd::RunLoop::main().advance(seconds); }

    // One movement of a drag of the thumb, as the window reports it.
    void drag(ui::PanGestureRecognizer& pan, ui::GestureState state, double dx, double velocity)
    {
        pan.track({ dx, 0 }, { velocity, 0 });
        pan.setState(state);
        sw->handlePan(pan);
    }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DVOColorSwitch> sw;
    std::vector<bool> events;   // isOn at each ValueChanged
};

}

TEST_F(DVOColorSwitchTest, IsBuiltOffWithTheCaptionOnTheThumb)
{
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(sw->thumbView()->frame().size, (ui::Size { 27, 27 }));
    EXPECT_EQ(sw->thumbView()->center(), (ui::Point { 13.5, 15 }));
    EXPECT_EQ(sw->onBackgroundView()->backgroundColor(), ui::Color::rgb255(19, 121, 208));
    EXPECT_EQ(sw->offBackgroundView()->backgroundColor(), ui::Color::white());
    EXPECT_EQ(sw->onBackgroundView()->layer()->cornerRadius, 15);
    EXPECT_EQ(sw->thumbView()->layer()->cornerRadius, 13.5);
    EXPECT_EQ(sw->thumbView()->layer()->shadowOpacity, 0.3);
    EXPECT_EQ(sw->thumbView()->layer()->shadowRadius, 0.5);
    EXPECT_EQ(sw->onBackLabel()->frame(), (ui::Rect { 5, 0, 45, 30 }));
    EXPECT_EQ(sw->offBackLabel()->textAlignment(), ui::TextAlignment::Right);
    ASSERT_EQ(sw->thumbView()->subviews().size(), 1u);
    auto caption = std::dynamic_pointer_cast<ui::Label>(sw->thumbView()->subviews()[0]);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "弹幕");
    EXPECT_EQ(sw->offPosition(), 15);
    EXPECT_EQ(sw->onPosition(), 45);
}

TEST_F(DVOColorSwitchTest, ATapSlidesTheThumbOverThenSendsOneEvent)
{
    struct Case {
        const char* name;
        ui::Point tap;   // window
    } cases[] = {
        { "on the thumb", { 113.5, 115 } },
        { "on the background", { 150, 115 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw->setOn(false);
        events.clear();
        window->sendTap(c.tap);
        advance(0.1);
        EXPECT_TRUE(events.empty()) << "sent before the slide finished";
        double x = sw->thumbView()->presentation().center.x;
        EXPECT_GT(x, 15);
        EXPECT_LT(x, 45);
        advance(0.15);
        EXPECT_EQ(events, std::vector<bool> { true });
        EXPECT_TRUE(sw->isOn());
        EXPECT_EQ(sw->thumbView()->center().x, 45);
        EXPECT_EQ(sw->onBackgroundView()->alpha(), 1);
        EXPECT_EQ(sw->offBackgroundView()->alpha(), 0);

        // And back.
        window->sendTap({ 145, 115 });
        advance(0.25);
        EXPECT_EQ(events, (std::vector<bool> { true, false }));
        EXPECT_EQ(sw->thumbView()->center().x, 15);
        EXPECT_EQ(sw->onBackgroundView()->alpha(), 0);
        EXPECT_EQ(sw->offBackgroundView()->alpha(), 1);
    }
}

TEST_F(DVOColorSwitchTest, SetOnShowsTheStateAtOnceAndSendsNothing)
{
    sw->setOn(true);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(sw->onBackgroundView()->alpha(), 1);
    EXPECT_EQ(sw->offBackgroundView()->transform(), ui::Transform::scale(0, 0));
    EXPECT_EQ(sw->thumbView()->center(), (ui::Point { 45, 15 }));
    EXPECT_FALSE(sw->thumbView()->hasAnimations());
    sw->setOn(false);
    EXPECT_EQ(sw->onBackgroundView()->alpha(), 0);
    EXPECT_TRUE(sw->offBackgroundView()->transform().isIdentity());
    EXPECT_EQ(sw->thumbView()->center(), (ui::Point { 15, 15 }));
    advance(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(DVOColorSwitchTest, DraggingPastTheEndSnapsOnWithOneEventForTheOneChange)
{
    ui::PanGestureRecognizer pan;
    pan.beginTracking();
    sw->setOn(false);
    // Each movement past the end starts a new slide that takes over the one before.
    drag(pan, ui::GestureState::Began, 40, 300);
    advance(0.05);
    drag(pan, ui::GestureState::Changed, 50, 300);
    advance(0.05);
    drag(pan, ui::GestureState::Changed, 60, 300);
    advance(0.3);
    EXPECT_EQ(events, std::vector<bool> { true });
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(sw->thumbView()->center().x, 45);

    // A slide that ends in the state it started from changes nothing and says nothing.
    drag(pan, ui::GestureState::Changed, 70, 300);
    advance(0.3);
    EXPECT_EQ(events.size(), 1u);
    // Past the end once the finger has lifted, nothing happens.
    drag(pan, ui::GestureState::Ended, 80, -300);
    advance(0.3);
    EXPECT_TRUE(sw->isOn());
}

TEST_F(DVOColorSwitchTest, ADragReleasedInTheMiddleFollowsTheVelocity)
{
    struct Case {
        const char* name;
        bool startOn;
        double move;       // within the track
        double velocity;
        bool endsOn;
        size_t events;
    } cases[] = {
        { "leftward from on", true, -12, -200, false, 1 },
        { "rightward from off", false, 12, 200, true, 1 },
        { "leftward from off", false, 12, -200, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw->setOn(c.startOn);
        events.clear();
        ui::PanGestureRecognizer pan;
        pan.beginTracking();
        double start = sw->thumbView()->center().x;
        drag(pan, ui::GestureState::Changed, c.move, c.velocity);
        EXPECT_EQ(sw->thumbView()->center().x, start + c.move) << "the thumb follows the finger";
        drag(pan, ui::GestureState::Ended, c.move, c.velocity);
        advance(0.3);
        EXPECT_EQ(sw->isOn(), c.endsOn);
        EXPECT_EQ(events.size(), c.events);
        EXPECT_EQ(sw->thumbView()->center().x, c.endsOn ? 45 : 15);
    }
}

TEST_F(DVOColorSwitchTest, ColoursBordersAndShapes)
{
    sw->setOnTintBorderColor(ui::Color::rgba(1, 0, 0));
    EXPECT_EQ(sw->onBackgroundView()->layer()->borderWidth, 1.75);
    EXPECT_EQ(sw->onBackgroundView()->layer()->borderColor, ui::Color::rgba(1, 0, 0));
    sw->setOnTintBorderColor(std::nullopt);
    EXPECT_EQ(sw->onBackgroundView()->layer()->borderWidth, 0);
    sw->setTintBorderColor(ui::Color::black());
    EXPECT_EQ(sw->offBackgroundView()->layer()->borderWidth, 1.75);
    sw->setTintBorderColor(std::nullopt);
    EXPECT_EQ(sw->offBackgroundView()->layer()->borderWidth, 0);

    sw->setOnTintColor(ui::Color::rgba(0, 1, 0));
    sw->setTintColor(ui::Color::rgba(0.5, 0.5, 0.5));
    sw->setThumbTintColor(ui::Color::rgba(0, 0, 1));
    EXPECT_EQ(sw->onBackgroundView()->backgroundColor(), ui::Color::rgba(0, 1, 0));
    EXPECT_EQ(sw->offBackgroundView()->backgroundColor(), ui::Color::rgba(0.5, 0.5, 0.5));
    EXPECT_EQ(sw->thumbView()->backgroundColor(), ui::Color::rgba(0, 0, 1));

    struct Case {
        int shape;
        double backgrounds;
        double thumb;
    } cases[] = { { 1, 4, 4 }, { 2, 0, 0 }, { 0, 15, 13.5 }, { 7, 15, 13.5 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        sw->setShape(c.shape);
        EXPECT_EQ(sw->shape(), c.shape);
        EXPECT_EQ(sw->onBackgroundView()->layer()->cornerRadius, c.backgrounds);
        EXPECT_EQ(sw->offBackgroundView()->layer()->cornerRadius, c.backgrounds);
        EXPECT_EQ(sw->thumbView()->layer()->cornerRadius, c.thumb);
    }

    sw->setShadow(false);
    EXPECT_EQ(sw->thumbView()->layer()->shadowOpacity, 0);
    EXPECT_EQ(sw->thumbView()->layer()->shadowRadius, 0);
}
