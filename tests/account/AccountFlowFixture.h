#pragma once

#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"
#include "devserver/DevServer.h"
#include "net/MD5.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The app launched signed out against the development server, the launch splash over, the
// chooser on screen.
class AccountFlowTest : public ::testing::Test {
protected:
    static constexpr const char* version = "2.3.0";

    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] { AppMain::launch(); };
        options.shutdown = [] { AppMain::shutdown(); };
        options.bundleVersion = version;
        options.launchNow = false;
        return options;
    }

    void SetUp() override
    {
        // The guide pages have been seen for this version.
        fnd::UserDefaults::standard().setObject(version, VDDefaultsKey::isNewDownlod);
        prepare();
        if (serverEchoesStoredUser)
            serverKnowsStoredUser();
        harness.launch();
        driver.advance(3.5);
        driver.settle();
    }
    void TearDown() override { ui::AlertView::dismissAll(); }
    // What a test writes into the defaults before the launch.
    virtual void prepare() { }
    // Stores `user` as the host who signed in before this launch.
    static void storeSignedIn(const VDUserModel& user)
    {
        fnd::UserDefaults::standard().setObject("1", VDDefaultsKey::isLogin);
        user.archiveToUserDefaults();
    }
    // Whether the server answers the home tab's refresh at launch with the user the test stored,
    // so the record stays as prepared (otherwise the server's own record comes back).
    bool serverEchoesStoredUser = true;
    // Sets that answer.
    void serverKnowsStoredUser()
    {
        auto user = VDUserModel::restoreFromUserDefaults();
        if (!user)
            return;
        nlohmann::json record = nlohmann::json::object();
        for (const auto& property : VDUserModel::properties) {
            if (const auto& value = (*user).*(property.member))
                record[property.key] = *value;
        }
        server().setReplyJson("user/getUserInfo", { { "errorcode", "00000:ok" }, { "result", record } });
    }

    // "result" members of a "00000:ok" sign-in reply that name no user (raw JSON; "" leaves
    // "result" out).
    static constexpr const char* resultsWithoutUser[] = {
        "", "null", "[]", R"([{"uid":"10086"}])", "{}", R"({"phone":"13800138000","nickname":"小薇主播"})",
        R"({"uid":null})", R"({"uid":""})", R"({"uid":"   "})", R"({"uid":" \t\n"})", R"({"uid":{"id":"10086"}})", R"({"uid":["10086"]})", R"("10086")", "true",
    };
    static std::string okReplyWith(const std::string& result)
    {
        return result.empty() ? R"({"errorcode":"00000:ok"})" : R"({"errorcode":"00000:ok","result":)" + result + "}";
    }

    devserver::DevServer& server() { return harness.server(); }
    std::shared_ptr<ui::TextField> field(const std::string& id) { return driver.findAs<ui::TextField>("#" + id); }
    std::shared_ptr<ui::Button> button(const std::string& id) { return driver.findAs<ui::Button>("#" + id); }
    std::shared_ptr<ui::ViewController> root() const { return AppDelegate::shared()->window->rootViewController(); }

    // A tap, then the reply and the animations that follow it.
    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        driver.settle();
        driver.advance(0.5);
    }
    // Replaces what the field holds, key by key as a user types.
    void retype(const std::string& id, const std::string& text) { driver.retype("#" + id, text); }
    // The one alert showing, as "title / message"; closes it.
    std::string takeAlert()
    {
        auto alerts = driver.alerts();
        if (alerts.empty())
            return "";
        std::string text = alerts.back().title + " / " + alerts.back().message;
        ui::AlertView::dismissAll();
        return text;
    }
    // The overlay's message showing now, as "success: text", "failure: text" or "info: text";
    // "" when none shows.
    static std::string hudMessage()
    {
        auto message = outside::ProgressHUD::currentMessage();
        if (!message || !message->superview())
            return "";
        switch (message->kind()) {
        case outside::ProgressHUD::Kind::Success: return "success: " + message->text();
        case outside::ProgressHUD::Kind::Failure: return "failure: " + message->text();
        case outside::ProgressHUD::Kind::Info: return "info: " + message->text();
        default: return "other: " + message->text();
        }
    }
    static std::string hashed(const std::string& password) { return MD5(MD5(password)); }

    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
};
