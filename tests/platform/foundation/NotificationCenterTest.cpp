#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using fnd::Notification;
using fnd::NotificationCenter;

TEST(NotificationCenter, ObserversRunInRegistrationOrderAndOnlyForTheirName)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    auto a = center.addObserver("needToReload", [&](const Notification&) { calls.push_back("a"); });
    auto other = center.addObserver("goTop", [&](const Notification&) { calls.push_back("other"); });
    auto b = center.addObserver("needToReload", [&](const Notification&) { calls.push_back("b"); });
    auto c = center.addObserver("needToReload", [&](const Notification&) { calls.push_back("c"); });

    center.post("needToReload");

    EXPECT_EQ(calls, (std::vector<std::string> { "a", "b", "c" }));
}

TEST(NotificationCenter, DeliversObjectAndUserInfo)
{
    NotificationCenter center;
    std::optional<Notification> received;
    auto token = center.addObserver("didSelectedRow", [&](const Notification& note) { received = note; });

    center.post("didSelectedRow", std::string("list"), fnd::Value { { "index", 2 }, { "row", 5 } });

    ASSERT_TRUE(received);
    EXPECT_EQ(received->name, "didSelectedRow");
    EXPECT_EQ(std::any_cast<std::string>(received->object), "list");
    EXPECT_EQ(received->userInfo["row"], 5);

    received.reset();
    center.post("didSelectedRow");
    ASSERT_TRUE(received);
    EXPECT_FALSE(received->object.has_value());
    EXPECT_TRUE(received->userInfo.is_null());
}

TEST(NotificationCenter, RemovalDuringPost)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    NotificationCenter::Token self, later, third, added;
    self = center.addObserver("n", [&](const Notification&) {
        calls.push_back("self");
        self.remove();   // removes itself while running
        later.remove();  // and an observer that has not run yet
    });
    later = center.addObserver("n", [&](const Notification&) { calls.push_back("later"); });
    third = center.addObserver("n", [&](const Notification&) {
        calls.push_back("third");
        // Added during a post: waits for the next one.
        added = center.addObserver("n", [&](const Notification&) { calls.push_back("added"); });
    });

    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "self", "third" }));

    calls.clear();
    third.remove();
    center.post("n");
    EXPECT_EQ(calls, (std::vector<std::string> { "added" }));
    EXPECT_EQ(center.observerCount("n"), 1u);
}

TEST(NotificationCenter, ObserverThatDestroysItsOwnCapturesWhileRunningIsSafe)
{
    // A screen whose observer drops the last reference to the screen (which owns the token).
    struct Screen {
        NotificationCenter::Token token;
        int calls = 0;
    };
    NotificationCenter center;
    auto screen = std::make_shared<Screen>();
    std::weak_ptr<Screen> weakScreen = screen;
    auto holder = std::make_shared<std::shared_ptr<Screen>>(screen);
    screen->token = center.addObserver("n", [holder, weakScreen](const Notification&) {
        if (auto s = weakScreen.lock())
            ++s->calls;
        holder->reset();
    });
    screen.reset();

    center.post("n");  // the screen dies inside the observer; ASan would flag a use after free

    EXPECT_TRUE(weakScreen.expired());
    EXPECT_EQ(center.observerCount("n"), 0u);
}

TEST(NotificationCenter, TokenRemovesItsObserverWhenDestroyedOrMovedOver)
{
    NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("n", [&](const Notification&) { ++calls; });
        EXPECT_TRUE(token.isActive());
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("n"), 0u);

    auto first = center.addObserver("n", [&](const Notification&) { calls += 10; });
    auto moved = std::move(first);
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(moved.isActive());
    moved = center.addObserver("n", [&](const Notification&) { calls += 100; });
    center.post("n");
    EXPECT_EQ(calls, 101);
}

TEST(NotificationCenter, TokenOutlivingItsCenterIsHarmless)
{
    NotificationCenter::Token token;
    {
        NotificationCenter center;
        token = center.addObserver("n", [](const Notification&) {});
    }
    EXPECT_FALSE(token.isActive());
    token.remove();
}

TEST(NotificationCenter, DefaultCenterIsShared)
{
    auto& center = NotificationCenter::defaultCenter();
    EXPECT_EQ(&center, &NotificationCenter::defaultCenter());
    int calls = 0;
    auto token = center.addObserver("needToReload", [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post("needToReload");
    EXPECT_EQ(calls, 1);
}
