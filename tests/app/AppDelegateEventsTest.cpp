/*
 * Exercises the app delegate through its public entry points: a pure version comparison, launch
 * handing settings values to the share and push clients, the delayed registration report sent to
 * user/getVersion, the update alert that report can trigger, remote and local notifications, badge
 * resets and routing of returning URLs. Each fixture test starts a dev server and writes its
 * address into the settings before calling launch(), so every request the delegate sends lands
 * there and can be read back. Delayed work only happens when a test advances the clock and then
 * settles the main run loop.
 */
#include "AppMainFixture.h"

#include "account/VDUserModel.h"
#include "devserver/DevServer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/outside/PushClient.h"
#include "platform/outside/ShareClient.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/Application.h"

namespace {

// Returns the first visible alert whose title matches, or nullptr when none does, so a test can
// assert that an alert is absent as well as present.
std::shared_ptr<ui::AlertView> alertTitled(const std::string& title)
{
    for (const auto& alert : ui::AlertView::visibleAlerts())
        if (alert->title() == title)
            return alert;
    return nullptr;
}

}

// Each part counts as a whole number, so "1.0.10" beats "1.0.9" even though "10" sorts before "9"
// as text. "1.2" against "1.2.0" counts as equal and so is not newer. An empty or non-numeric
// server string is never newer, while any real version beats an empty installed one.
TEST(AppDelegateVersionTest, ComparesPartByPartAsWholeNumbers)
{
    struct Case {
        const char* server;
        const char* installed;
        bool newer;
    };
    const Case cases[] = {
        { "1.0.10", "1.0.9", true },
        { "2.0", "1.9.9", true },
        { "1.3", "1.2.1", true },
        { "1.2.1", "1.3", false },
        { "1.2.0", "1.2.0", false },
        { "1.2", "1.2.0", false },
        { "1.2.0.1", "1.2", true },
        { "1.1.9", "1.2.0", false },
        { "10.0", "9.9.9", true },
        { "", "1.0", false },
        { "abc", "0.0.1", false },
        { "1.2.0", "", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppDelegate::isNewerVersion(c.server, c.installed), c.newer) << c.server << " vs " << c.installed;
}

// The base SetUp runs first, then the server is started and its address written into the settings,
// so anything launch() sends goes to this server.
class AppDelegateEventsTest : public AppMainFixture {
protected:
    void SetUp() override
    {
        AppMainFixture::SetUp();
        server.start();
        server.applyToSettings();
    }
    devserver::DevServer server;
};

// The settings and the badge are set before launch() because launch reads them: the share client
// must get the keys and hosts from the settings, push must be set up once, and the badge of 5 must
// be back at 0.
TEST_F(AppDelegateEventsTest, LaunchHandsOverCredentialsFromTheSettingsAndSetsUpPush)
{
    auto& settings = fnd::Settings::shared();
    settings.share_app_key = "share-key";
    settings.wechat_app_id = "wx0123456789abcdef";
    settings.push_app_key = "push-key";
    settings.push_channel = "AppStore";
    ui::Application::shared().applicationIconBadgeNumber = 5;
    launch();

    const auto& credentials = outside::ShareClient::shared().credentials();
    EXPECT_EQ(credentials.appKey, "share-key");
    EXPECT_EQ(credentials.wechatAppId, "wx0123456789abcdef");
    EXPECT_EQ(credentials.wechatUrl, settings.web_host);
    EXPECT_EQ(credentials.qqAppId, settings.qq_app_id);
    EXPECT_EQ(credentials.qqUrl, settings.web_host);
    EXPECT_EQ(credentials.weiboRedirectUrl, settings.weibo_redirect_url);

    auto& push = outside::PushClient::shared();
    auto registered = push.callsNamed("registerForRemoteNotificationTypes");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(registered[0].args["types"], 7);
    auto setup = push.callsNamed("setup");
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(setup[0].args["appKey"], "push-key");
    EXPECT_EQ(setup[0].args["channel"], "AppStore");
    EXPECT_EQ(setup[0].args["apsForProduction"], true);
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber, 0);
    EXPECT_TRUE(push.wasCalled("resetBadge"));
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(outside::ShareClient::shared().becameActiveCount(), 1);
}

// The report is timed from the device token: at 7.9 s nothing has gone out, and by 8.1 s exactly
// one request has. Each settle(10) after advance lets the timer fire and its request finish. A
// signed-out user is sent as uId "0".
TEST_F(AppDelegateEventsTest, RegistrationIdGoesOutEightSecondsAfterTheDeviceTokenSignedOut)
{
    launch();
    // The token arrived on the turn after registering.
    EXPECT_TRUE(outside::PushClient::shared().wasCalled("registerDeviceToken"));
    advance(7.9);
    fnd::RunLoop::main().settle(10);
    EXPECT_TRUE(server.requestsTo("user/getVersion").empty());
    advance(0.2);
    fnd::RunLoop::main().settle(10);
    auto requests = server.requestsTo("user/getVersion");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].params["uId"], "0");
    EXPECT_EQ(requests[0].params["device"], "ios");
    EXPECT_EQ(requests[0].params["phoneCode"], outside::PushClient::shared().registrationID());
    EXPECT_FALSE(requests[0].params["phoneCode"].empty());
}

// The id carries a space, '&' and '=': decoded, the parameter equals the id, and in the raw query
// each of those characters is percent-escaped.
TEST_F(AppDelegateEventsTest, RegistrationReportCarriesTheUserAndAnEscapedOrEmptyId)
{
    VDUserModel user;
    user.uid = "42";
    user.archiveToUserDefaults();
    auto& push = outside::PushClient::shared();
    push.setSimulatedRegistrationID("a b&c=d");
    launch();
    advance(8.1);
    fnd::RunLoop::main().settle(10);
    auto requests = server.requestsTo("user/getVersion");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].params["uId"], "42");
    EXPECT_EQ(requests[0].params["phoneCode"], "a b&c=d");
    EXPECT_NE(requests[0].rawQuery.find("phoneCode=a%20b%26c%3Dd"), std::string::npos) << requests[0].rawQuery;
}

// An archived uid containing '&' and '=' must stay a single value. The raw query shows the escaped
// uid followed directly by the real device=ios, so the embedded device and uId never become
// parameters of their own.
TEST_F(AppDelegateEventsTest, AUidFromTheServerStaysOneQueryValue)
{
    VDUserModel user;
    user.uid = "7&device=android&uId=1";
    user.archiveToUserDefaults();
    launch();
    advance(8.1);
    fnd::RunLoop::main().settle(10);
    auto requests = server.requestsTo("user/getVersion");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_EQ(requests[0].params["uId"], "7&device=android&uId=1");
    EXPECT_EQ(requests[0].params["device"], "ios");
    EXPECT_NE(requests[0].rawQuery.find("uId=7%26device%3Dandroid%26uId%3D1&device=ios"), std::string::npos)
        << requests[0].rawQuery;
}

// With no device token delivered, no report goes out even after 9 s. Calling
// BellcastGetRegistrationID directly still sends one, with phoneCode present exactly once and
// empty.
TEST_F(AppDelegateEventsTest, RegistrationReportWithoutAnIdSendsAnEmptyValue)
{
    outside::PushClient::shared().setDeliversDeviceTokenAutomatically(false);
    launch();
    advance(9);
    fnd::RunLoop::main().settle(10);
    EXPECT_TRUE(server.requestsTo("user/getVersion").empty());
    AppDelegate::shared()->BellcastGetRegistrationID();
    fnd::RunLoop::main().settle(10);
    auto requests = server.requestsTo("user/getVersion");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].tokenValid);
    EXPECT_NE(requests[0].rawQuery.find("phoneCode=&token="), std::string::npos) << requests[0].rawQuery;
    EXPECT_EQ(requests[0].params.count("phoneCode"), 1u);
    EXPECT_EQ(requests[0].params["phoneCode"], "");
}

// Whether each case alerts depends on a part-by-part whole-number comparison with the installed
// version, which is why "1.10" alerts while "1.1.10" does not. launch() runs only while there is
// no window, so the app launches once for all cases. After a case that alerts, the alerts are
// dismissed and the application is reset, which clears the opened URLs for the next case; the
// delegate is then reattached.
TEST_F(AppDelegateEventsTest, NewerStoreVersionAsksToUpdateAndOpensTheStore)
{
    struct Case {
        const char* served;
        bool alert;
    };
    const Case cases[] = { { "1.3", true }, { "1.2.0", false }, { "1.1.10", false }, { "1.10", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.served);
        server.setReplyJson("user/getVersion", { { "errorcode", "00000:ok" }, { "result", {} }, { "version", c.served } });
        if (!AppDelegate::shared()->window)
            launch();
        AppDelegate::shared()->BellcastGetRegistrationID();
        fnd::RunLoop::main().settle(10);
        auto alert = alertTitled("提示");
        ASSERT_EQ(alert != nullptr, c.alert);
        if (!alert)
            continue;
        EXPECT_EQ(alert->message(), "Vardly版本更新啦！赶紧去更新吧~");
        EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string> { "暂不更新", "前往更新" }));
        ASSERT_TRUE(alert->tapButton("前往更新"));
        turn();
        ASSERT_EQ(ui::Application::shared().openedURLs().size(), 1u);
        EXPECT_EQ(ui::Application::shared().openedURLs()[0], fnd::Settings::shared().app_store_url);
        ui::AlertView::dismissAll();
        ui::Application::shared().reset();
        ui::Application::shared().delegate = AppDelegate::shared();
    }
}

// Any error code other than the success code leaves the version unread, so even "9.9" shows no
// alert.
TEST_F(AppDelegateEventsTest, OtherReplyCodesStaySilent)
{
    server.setReplyJson("user/getVersion", { { "errorcode", "10001" }, { "version", "9.9" } });
    launch();
    AppDelegate::shared()->BellcastGetRegistrationID();
    fnd::RunLoop::main().settle(10);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// For each state, the notification must complete with NewData, clear the badge, post needToReload
// once, show the "通知" alert and pass the payload to the push client. Only the Active state must
// also vibrate.
TEST_F(AppDelegateEventsTest, RemoteNotificationInTheForegroundAndFromTheBackground)
{
    launch();
    int reloads = 0;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver("needToReload", [&](const fnd::Notification&) { ++reloads; });
    struct Case {
        ui::ApplicationState state;
        bool vibrates;
    };
    const Case cases[] = { { ui::ApplicationState::Active, true }, { ui::ApplicationState::Inactive, false },
                           { ui::ApplicationState::Background, false } };
    int expectedReloads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ui::Application::shared().setApplicationState(c.state);
        ui::Application::shared().applicationIconBadgeNumber = 3;
        outside::SystemSound::reset();
        std::optional<ui::BackgroundFetchResult> result;
        AppDelegate::shared()->didReceiveRemoteNotification(
            { { "aps", { { "alert", "新消息" }, { "badge", 3 } } } },
            [&](ui::BackgroundFetchResult r) { result = r; });
        EXPECT_EQ(result, ui::BackgroundFetchResult::NewData);
        EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber, 0);
        EXPECT_EQ(reloads, ++expectedReloads);
        auto alert = alertTitled("通知");
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "新消息");
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "知道了！" });
        EXPECT_EQ(outside::SystemSound::vibrationCount(), c.vibrates ? 1 : 0);
        EXPECT_TRUE(outside::PushClient::shared().wasCalled("handleRemoteNotification"));
        ui::AlertView::dismissAll();
    }
}

// The text comes from aps.alert when it is a string, or from its body when it is an object. An
// object without a body, a payload without an alert, an empty object and null all give an empty
// string.
TEST_F(AppDelegateEventsTest, NotificationTextsOfEveryShape)
{
    const std::pair<fnd::Value, std::string> cases[] = {
        { { { "aps", { { "alert", "hello" } } } }, "hello" },
        { { { "aps", { { "alert", { { "title", "T" }, { "body", "正文" } } } } } }, "正文" },
        { { { "aps", { { "alert", { { "title", "T" } } } } } }, "" },
        { { { "aps", { { "badge", 1 } } } }, "" },
        { fnd::Value::object(), "" },
        { nullptr, "" },
    };
    for (const auto& [userInfo, text] : cases)
        EXPECT_EQ(AppDelegate::alertTextOfNotification(userInfo), text) << userInfo.dump();
}

// No settle comes between the delivery and the check, so the push client's delivery reaches the
// delegate and shows its alert within the same call.
TEST_F(AppDelegateEventsTest, PushClientDeliveriesReachTheDelegate)
{
    launch();
    outside::PushClient::shared().deliverRemoteNotification({ { "aps", { { "alert", "到了" } } } });
    auto alert = alertTitled("通知");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "到了");

    // The local notification carries only an alert body, so it is forwarded to be shown at the
    // front with an empty identifierKey.
    outside::PushClient::LocalNotification local;
    local.alertBody = "welcome";
    AppDelegate::shared()->didReceiveLocalNotification(local);
    auto shown = outside::PushClient::shared().callsNamed("showLocalNotificationAtFront");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args["identifierKey"], "");
}

// The badge is set to 4 before every state change, so each zero seen afterwards comes from that
// change itself: going to the background, coming back, and terminating.
TEST_F(AppDelegateEventsTest, BadgeResetsOnEveryMoveBetweenForegroundAndBackground)
{
    launch();
    auto& app = ui::Application::shared();
    app.applicationIconBadgeNumber = 4;
    app.setApplicationState(ui::ApplicationState::Background);
    EXPECT_EQ(app.applicationIconBadgeNumber, 0);
    app.applicationIconBadgeNumber = 4;
    app.setApplicationState(ui::ApplicationState::Active);
    EXPECT_EQ(app.applicationIconBadgeNumber, 0);
    app.applicationIconBadgeNumber = 4;
    app.terminate();
    EXPECT_EQ(app.applicationIconBadgeNumber, 0);
}

// Accepted are only the WeChat scheme matching the configured app id, "tencent" plus the QQ id,
// and "wb" plus the Weibo key. An unknown wx id, a web URL and a string without a scheme are
// refused, and exactly the three accepted URLs reach the share client.
TEST_F(AppDelegateEventsTest, OnlyOurShareServicesGetReturningUrls)
{
    launch();
    const auto& settings = fnd::Settings::shared();
    auto& app = ui::Application::shared();
    EXPECT_TRUE(app.receiveURL(settings.wechat_app_id + "://oauth?code=1"));
    EXPECT_TRUE(app.receiveURL("tencent" + settings.qq_app_id + "://qzapp"));
    EXPECT_TRUE(app.receiveURL("wb" + settings.weibo_app_key + "://response"));
    EXPECT_FALSE(app.receiveURL("wx0000000000000000://oauth"));
    EXPECT_FALSE(app.receiveURL("http://evil.example.com/"));
    EXPECT_FALSE(app.receiveURL("no scheme"));
    EXPECT_EQ(outside::ShareClient::shared().handledURLs().size(), 3u);
}
