#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>

// A window on a virtual clock; time moves only when the test advances it.
class CoreUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        ui::Keyboard::reset();
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        fnd::RunLoop::main().reset();
    }
    void advance(double seconds) { fnd::RunLoop::main().advance(seconds); }
    void turn() { fnd::RunLoop::main().runOnce(); }

    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<ui::Window> window;
};
