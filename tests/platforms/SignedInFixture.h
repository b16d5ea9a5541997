#pragma once

#include "account/AccountFlowFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

// The app launched signed in as user "10086" against the development server, past the launch
// picture, with the personal tab selected.
class SignedInTest : public AccountFlowTest {
protected:
    static constexpr const char* uid = "10086";

    void prepare() override
    {
        VDUserModel user;
        user.uid = uid;
        user.phone = "13800138000";
        user.nickname = "小美";
        storeSignedIn(user);
    }
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root());
        ASSERT_TRUE(tabs);
        tabs->setSelectedIndex(3);
        driver.settle();
        server().clearRequests();
    }
    void TearDown() override
    {
        AccountFlowTest::TearDown();
        outside::ProgressHUD::reset();
    }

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

    // The query of the last request to `path`, token excluded.
    std::map<std::string, std::string> lastParams(const std::string& path)
    {
        auto requests = server().requestsTo(path);
        return requests.empty() ? std::map<std::string, std::string> {} : requests.back().params;
    }
};
