// What the app does with the system's events after it started: the version report once the
// push service knows the device, the update alert, remote notifications.

#include "app/AppMain.h"

#include "devserver/DevServer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/PushClient.h"
#include "platform/outside/SystemSound.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace {

vt::AppHarness::Options app(const std::string& version = "1.0.0")
{
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(nullptr); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.bundleVersion = version;
    return options;
}

TEST(StartupEventsTest, TheVersionReportReachesTheServerEightSecondsAfterTheDeviceToken)
{
    auto options = app();
    options.launchNow = false;
    vt::AppHarness harness(options);
    outside::PushClient::shared().setSimulatedRegistrationID("reg-42");
    harness.launch();
    auto& driver = harness.driver();
    auto& server = harness.server();

    driver.advance(7.9);
    driver.settle();
    EXPECT_TRUE(server.requestsTo("user/getVersion").empty()) << "too early";

    driver.advance(0.1);
    driver.settle();
    auto reports = server.requestsTo("user/getVersion");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].params["uId"], "0") << "nobody is signed in";
    EXPECT_EQ(reports[0].params["device"], "ios");
    EXPECT_EQ(reports[0].params["phoneCode"], "reg-42");
    EXPECT_TRUE(reports[0].tokenValid);
    EXPECT_TRUE(driver.alerts().empty()) << "the server's version is not newer";
}

struct VersionCase {
    const char* installed;
    const char* server;
    bool alert;
};

class UpdateAlertTest : public ::testing::TestWithParam<VersionCase> { };

TEST_P(UpdateAlertTest, ANewerServerVersionAsksToUpdate)
{
    vt::AppHarness harness(app(GetParam().installed));
    harness.server().setReplyJson("user/getVersion", { { "errorcode", "00000:ok" }, { "version", GetParam().server } });
    auto& driver = harness.driver();
    driver.advance(8);
    driver.settle();
    ASSERT_EQ(harness.server().requestsTo("user/getVersion").size(), 1u);

    auto alerts = driver.alerts();
    if (!GetParam().alert) {
        EXPECT_TRUE(alerts.empty());
        return;
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "Vardly版本更新啦！赶紧去更新吧~");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "暂不更新", "前往更新" }));
}

INSTANTIATE_TEST_SUITE_P(, UpdateAlertTest,
                         ::testing::Values(VersionCase { "1.0.0", "1.2.0", true },
                                           VersionCase { "1.0.9", "1.0.10", true },
                                           VersionCase { "1.0.0", "0.9.9", false },
                                           VersionCase { "1.0.0", "1.0.0", false },
                                           VersionCase { "1.9.9", "2.0", true },
                                           VersionCase { "1.2.1", "1.3", true },
                                           VersionCase { "1.3", "1.2.1", false }),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StartupEventsTest, GoingToUpdateOpensTheStorePageAndLaterDoesNot)
{
    for (const char* button : { "暂不更新", "前往更新" }) {
        vt::AppHarness harness(app());
        harness.server().setReplyJson("user/getVersion", { { "errorcode", "00000:ok" }, { "version", "2.0.0" } });
        auto& driver = harness.driver();
        driver.advance(8);
        driver.settle();
        driver.tapAlertButton(button);
        driver.settle();
        auto opened = ui::Application::shared().openedURLs();
        if (std::string(button) == "前往更新")
            EXPECT_EQ(opened, std::vector<std::string> { fnd::Settings::shared().app_store_url });
        else
            EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(driver.alerts().empty());
    }
}

struct NotificationCase {
    ui::ApplicationState state;
    int vibrations;
};

class RemoteNotificationTest : public ::testing::TestWithParam<NotificationCase> { };

TEST_P(RemoteNotificationTest, ShowsTheNoticeResetsTheBadgeAndVibratesOnlyWhenActive)
{
    vt::AppHarness harness(app());
    auto& driver = harness.driver();
    int reloads = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver("needToReload", [&](const fnd::Notification&) { ++reloads; });
    ui::Application::shared().setApplicationState(GetParam().state);
    ui::Application::shared().applicationIconBadgeNumber = 5;
    outside::SystemSound::reset();

    outside::PushClient::shared().deliverRemoteNotification({ { "aps", { { "alert", "新消息" } } } });
    driver.settle();

    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber, 0);
    EXPECT_EQ(reloads, 1);
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "通知");
    EXPECT_EQ(alerts[0].message, "新消息");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "知道了！" });
    EXPECT_EQ(outside::SystemSound::vibrationCount(), GetParam().vibrations);
}

INSTANTIATE_TEST_SUITE_P(, RemoteNotificationTest,
                         ::testing::Values(NotificationCase { ui::ApplicationState::Active, 1 },
                                           NotificationCase { ui::ApplicationState::Inactive, 0 },
                                           NotificationCase { ui::ApplicationState::Background, 0 }),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}

namespace {

TEST(StartupEventsTest, ANotificationWithoutAnAlertTextStillResetsAndReloads)
{
    vt::AppHarness harness(app());
    int reloads = 0;
    auto observer = fnd::NotificationCenter::defaultCenter().addObserver("needToReload", [&](const fnd::Notification&) { ++reloads; });
    ui::Application::shared().applicationIconBadgeNumber = 3;
    outside::PushClient::shared().deliverRemoteNotification(fnd::Value::object());
    harness.driver().settle();
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber, 0);
    EXPECT_EQ(reloads, 1);
    auto alerts = harness.driver().alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "通知");
    EXPECT_EQ(alerts[0].message, "");
    harness.driver().tapAlertButton("知道了！");
    EXPECT_TRUE(harness.driver().alerts().empty());
}

}
