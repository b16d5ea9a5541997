#include "CoreUiFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

using namespace ui;

namespace {

struct Recorder : ApplicationDelegate {
    std::vector<std::string> calls;
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
};

}

TEST_F(CoreUiTest, ApplicationStatesPassThroughInactive)
{
    auto& app = Application::shared();
    app.reset();
    auto recorder = std::make_shared<Recorder>();
    app.delegate = recorder;
    app.setApplicationState(ApplicationState::Background);
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.setApplicationState(ApplicationState::Active);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "resign", "background", "foreground", "active" }));

    EXPECT_TRUE(app.openURL("itms-apps://example/app"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string> { "itms-apps://example/app" }));
    EXPECT_EQ(app.keyWindow(), window.get());
    app.reset();
}

TEST_F(CoreUiTest, RootViewSitsBelowOverlays)
{
    auto toast = std::make_shared<View>(Rect(0, 500, 100, 40));
    window->addSubview(toast);
    auto first = std::make_shared<View>();
    window->setRootView(first);
    EXPECT_EQ(window->subviews().front(), first);
    EXPECT_EQ(first->frame(), window->bounds());
    auto second = std::make_shared<View>();
    window->setRootView(second);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(window->subviews().front(), second);
    EXPECT_EQ(window->subviews().back(), toast);
    EXPECT_EQ(Screen::main().bounds().size, (Size { 375, 667 }));
}
