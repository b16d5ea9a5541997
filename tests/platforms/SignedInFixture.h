#pragma once

#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"
#include "devserver/DevServer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

// The app launched signed in as user "1001" against the development server, past the launch
// picture, with the personal tab selected.
class SignedInTest : public ::testing::Test {
protected:
    static constexpr const char* version = "2.3.0";
    // The id the development server's user record carries, so the home tab's refresh keeps it.
    static constexpr const char* uid = "10086";

    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] {
            auto& defaults = fnd::UserDefaults::standard();
            defaults.setObject(version, VDDefaultsKey::isNewDownlod);
            defaults.setObject("1", VDDefaultsKey::isLogin);
            VDUserModel user;
            user.uid = uid;
            user.phone = "13800138000";
            user.nickname = "小美";
            user.archiveToUserDefaults();
            AppMain::launch();
        };
        options.shutdown = [] { AppMain::shutdown(); };
        options.bundleVersion = version;
        options.launchNow = false;
        return options;
    }

    void SetUp() override
    {
        // The home tab refreshes the signed-in record at launch: the server knows this user.
        harness.server().setReplyJson("user/getUserInfo",
            { { "errorcode", "00000:ok" }, { "result", { { "uid", uid }, { "phone", "13800138000" }, { "nickname", "小美" } } } });
        harness.launch();
        driver.advance(3.5);
        driver.settle();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
        ASSERT_TRUE(tabs);
        tabs->setSelectedIndex(3);
        driver.settle();
        server().clearRequests();
    }
    void TearDown() override
    {
        ui::AlertView::dismissAll();
        outside::ProgressHUD::reset();
    }

    devserver::DevServer& server() { return harness.server(); }

    // The personal tab's navigation stack.
    std::shared_ptr<ui::NavigationController> navigation()
    {
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
        return tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    }
    // Pushes `screen` as the personal tab does and lets its first requests come back.
    template<class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen)
    {
        navigation()->pushViewController(screen, true);
        settle();
        return screen;
    }
    // The replies, then the animations and delayed reloads that follow them.
    void settle()
    {
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        settle();
    }

    // Pulls the list up 100 points past its end and lets go (the footer's "load more").
    void pullUp(const std::shared_ptr<ui::ScrollView>& table)
    {
        ASSERT_TRUE(table);
        driver.scroll(table, { table->contentOffset().x, table->maximumContentOffset().y + 100 });
        settle();
    }
    void pullDown(const std::shared_ptr<ui::ScrollView>& table)
    {
        ASSERT_TRUE(table);
        driver.pullToRefresh(table);
        settle();
    }
    static fnd::Value okReply(fnd::Value result, std::optional<long long> total = std::nullopt)
    {
        fnd::Value reply { { "errorcode", "00000:ok" }, { "result", std::move(result) } };
        if (total)
            reply["total"] = std::to_string(*total);
        return reply;
    }
    static fnd::Value codeReply(const std::string& code)
    {
        return { { "errorcode", code }, { "result", fnd::Value::array() } };
    }

    // The overlay's message showing now, as "failure: text" and the like; "" when none shows.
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
    // The query of the last request to `path`, token excluded.
    std::map<std::string, std::string> lastParams(const std::string& path)
    {
        auto requests = server().requestsTo(path);
        return requests.empty() ? std::map<std::string, std::string> {} : requests.back().params;
    }

    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
};
