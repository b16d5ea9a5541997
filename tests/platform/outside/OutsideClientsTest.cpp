#include "platform/foundation/RunLoop.h"
#include "platform/outside/PushClient.h"
#include "platform/outside/ShareClient.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

using namespace outside;

namespace {

class OutsideClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        push.reset();
        share.reset();
        SystemSound::reset();
    }
    void TearDown() override
    {
        push.reset();
        share.reset();
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    PushClient& push = PushClient::shared();
    ShareClient& share = ShareClient::shared();
};

}

TEST_F(OutsideClientsTest, DeviceTokenComesOnTheNextTurnAndYieldsARegistrationId)
{
    std::vector<std::string> tokens;
    push.didRegisterForRemoteNotifications = [&](const std::string& token) {
        tokens.push_back(token);
        push.registerDeviceToken(token);
    };
    push.registerForRemoteNotificationTypes(PushClient::Badge | PushClient::Sound | PushClient::Alert);
    push.setup(nullptr, "key", "AppStore", true);
    EXPECT_TRUE(tokens.empty()) << "the phone answers on a later turn, never inside the call";
    EXPECT_EQ(push.registrationID(), "");

    loop.runOnce();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0], push.simulatedDeviceToken());
    EXPECT_FALSE(push.registrationID().empty());

    auto reg = push.callsNamed("registerForRemoteNotificationTypes");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].args["types"], 7);
    auto setup = push.callsNamed("setup");
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].args["channel"], "AppStore");
    EXPECT_EQ(setup[0].args["apsForProduction"], true);
}

TEST_F(OutsideClientsTest, DriverControlsTokenDeliveryAndNotifications)
{
    push.setDeliversDeviceTokenAutomatically(false);
    std::string got;
    fnd::Value note;
    push.didRegisterForRemoteNotifications = [&](const std::string& token) { got = token; };
    push.didReceiveRemoteNotification = [&](const fnd::Value& info) { note = info; };
    push.registerForRemoteNotificationTypes(7);
    loop.advance(1);
    EXPECT_EQ(got, "");
    push.deliverDeviceToken("abc");
    EXPECT_EQ(got, "abc");
    push.deliverRemoteNotification({ { "aps", { { "alert", "hi" } } } });
    EXPECT_EQ(note["aps"]["alert"], "hi");
}

TEST_F(OutsideClientsTest, ResetDropsATokenStillQueued)
{
    int delivered = 0;
    push.didRegisterForRemoteNotifications = [&](const std::string&) { ++delivered; };
    push.registerForRemoteNotificationTypes(7);
    push.reset();
    push.didRegisterForRemoteNotifications = [&](const std::string&) { ++delivered; };
    loop.runOnce();
    EXPECT_EQ(delivered, 0);
}

TEST_F(OutsideClientsTest, LocalNotificationFiresAtItsDateOnTheClock)
{
    std::vector<std::string> fired;
    push.didReceiveLocalNotification = [&](const PushClient::LocalNotification& n) { fired.push_back(n.alertBody); };
    PushClient::LocalNotification n;
    n.fireDate = loop.now() + 10;
    n.alertBody = "welcome";
    n.badge = 1;
    n.identifierKey = "localPush";
    push.setLocalNotification(n);
    loop.advance(9.9);
    EXPECT_TRUE(fired.empty());
    loop.advance(0.2);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(push.callsNamed("setLocalNotification")[0].args["identifierKey"], "localPush");
}

TEST_F(OutsideClientsTest, BadgeResetIsRecorded)
{
    push.setBadge(3);
    push.resetBadge();
    EXPECT_EQ(push.badge(), 0);
    EXPECT_TRUE(push.wasCalled("resetBadge"));
}

TEST_F(OutsideClientsTest, ReturningUrlsAreAcceptedOnlyForConfiguredServices)
{
    share.setWXAppId("wx4f1e0b96c3a87d05", "secret", "http://web");
    share.setQQWithAppId("3049726158", "qqkey", "http://web");
    share.openNewSinaSSOWithAppKey("5826401739", "secret", "http://web/cb");
    struct Case {
        const char* url;
        bool handled;
    } cases[] = {
        { "wx4f1e0b96c3a87d05://platformId=wechat", true },
        { "WX4F1E0B96C3A87D05://oauth", true },
        { "tencent3049726158://qzapp/mqzone/0", true },
        { "wb5826401739://response?id=1", true },
        { "wx0000000000000000://x", false },
        { "tencent1://x", false },
        { "wb://x", false },
        { "http://www.example.com", false },
        { "not a url", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(share.handleOpenURL(c.url), c.handled) << c.url;
    EXPECT_EQ(share.handledURLs().size(), 4u);
}

TEST_F(OutsideClientsTest, NothingConfiguredHandlesNothing)
{
    EXPECT_FALSE(share.handleOpenURL("wx://x"));
    EXPECT_FALSE(share.handleOpenURL("tencent://x"));
}

TEST_F(OutsideClientsTest, PostRecordsContentAndCompletesWithTheDriversCode)
{
    share.data().title = "title";
    share.data().links[ShareClient::QQ] = "http://web/";
    std::vector<ShareClient::Response> responses;
    share.postSNSWithTypes({ ShareClient::QQ }, "text", nullptr, "", std::nullopt, nullptr,
                           [&](const ShareClient::Response& r) { responses.push_back(r); });
    share.data().title = "changed later";
    ASSERT_NE(share.lastShare(), nullptr);
    EXPECT_EQ(share.lastShare()->data.title, "title");
    EXPECT_EQ(share.lastShare()->data.links.at("qq"), "http://web/");
    EXPECT_TRUE(responses.empty());

    EXPECT_TRUE(share.completeShare(ShareClient::ResponseSuccess));
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].responseCode, 200);
    EXPECT_EQ(responses[0].service, "qq");
    EXPECT_FALSE(share.completeShare(200)) << "each share completes once";
}

TEST_F(OutsideClientsTest, SheetCanBeClosedWithoutSharing)
{
    int closed = 0, finished = 0;
    share.presentSnsIconSheetView(nullptr, "key", "text", nullptr, { "wxsession", "qq" },
                                  [&](const ShareClient::Response&) { ++finished; }, [&] { ++closed; });
    EXPECT_TRUE(share.closeSheet());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(share.completeShare(200));
}

TEST_F(OutsideClientsTest, VibrationIsSound4095)
{
    SystemSound::play(SystemSound::Vibrate);
    SystemSound::play(1000);
    EXPECT_EQ(SystemSound::vibrationCount(), 1);
    EXPECT_EQ(SystemSound::played().size(), 2u);
}

namespace {

struct TokenTaker : ui::ApplicationDelegate {
    std::string token;
    fnd::Value note;
    void didRegisterForRemoteNotifications(ui::Application&, const std::string& t) override { token = t; }
    void didReceiveRemoteNotification(ui::Application&, const fnd::Value& info,
                                      std::function<void(ui::BackgroundFetchResult)> completion) override
    {
        note = info;
        if (completion)
            completion(ui::BackgroundFetchResult::NewData);
    }
};

}

TEST_F(OutsideClientsTest, WithoutCallbacksThePhoneTalksToTheAppDelegate)
{
    auto app = std::make_shared<TokenTaker>();
    auto& application = ui::Application::shared();
    auto previous = application.delegate;
    application.delegate = app;
    push.registerForRemoteNotificationTypes(7);
    loop.runOnce();
    EXPECT_EQ(app->token, push.simulatedDeviceToken());
    push.deliverRemoteNotification({ { "aps", { { "alert", "通知" } } } });
    EXPECT_EQ(app->note["aps"]["alert"], "通知");
    application.delegate = previous;
}
