#pragma once

#include "account/VDUserModel.h"
#include "app/AppMain.h"
#include "devserver/DevServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// The app launched signed in as user 7 against the development server, on the home tab, the
// launch picture gone.
class SignedInTest : public ::testing::Test {
protected:
    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] {
            auto& defaults = fnd::UserDefaults::standard();
            defaults.setObject("1.0.0", "isNewDownlod");
            defaults.setObject("1", "isLogin");
            VDUserModel user;
            user.uid = "7";
            user.nickname = "小美";
            user.phone = "13800138000";
            user.archiveToUserDefaults();
            AppMain::launch(nullptr);
        };
        options.shutdown = [] { AppMain::shutdown(); };
        options.bundleVersion = "1.0.0";
        options.launchNow = false;
        return options;
    }

    void SetUp() override
    {
        harness.launch();
        driver.advance(3.5);
        driver.settle();
        server().clearRequests();
    }
    void TearDown() override { ui::AlertView::dismissAll(); }

    devserver::DevServer& server() { return harness.server(); }

    // A tap, then the reply and what follows it.
    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        settle();
    }
    void settle()
    {
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
    void pullDown(const std::string& target)
    {
        driver.pullToRefresh(driver.findAs<ui::ScrollView>(target));
        settle();
    }
    // Drags the list 100 points past its end and lets go.
    void pullUp(const std::string& target)
    {
        auto list = driver.findAs<ui::ScrollView>(target);
        ASSERT_TRUE(list) << target;
        driver.scroll(list, { list->contentOffset().x, list->maximumContentOffset().y + 100 });
        settle();
    }

    // The "num" of every request to `path` so far, in order.
    std::vector<std::string> pagesAsked(const std::string& path)
    {
        std::vector<std::string> pages;
        for (auto& request : server().requestsTo(path))
            pages.push_back(request.params.count("num") ? request.params.at("num") : "-");
        return pages;
    }
    bool toastShows(const std::string& text)
    {
        auto toasts = driver.toasts();
        return std::find(toasts.begin(), toasts.end(), text) != toasts.end();
    }
    // The overlay's message showing now, as "info: text" or "failure: text"; "" when none.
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

    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
};

// A list reply of `count` videos numbered from `first`, with "total".
inline fnd::Value videoListReply(int first, int count, int total)
{
    fnd::Value result = fnd::Value::array();
    for (int i = first; i < first + count; ++i) {
        result.push_back({ { "Id", std::to_string(i) },
            { "imageUrl", "" },
            { "nickName", "主播" + std::to_string(i) },
            { "userHead", "" },
            { "videoUrl", "" },
            { "addTime", "2016-03-0" + std::to_string(1 + i % 9) + " 20:00" },
            { "actId", "1" },
            { "playNum", "10" },
            { "title", "视频" + std::to_string(i) } });
    }
    return { { "errorcode", "00000:ok" }, { "result", result }, { "total", std::to_string(total) } };
}
