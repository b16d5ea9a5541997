#pragma once

#include "account/AccountFlowFixture.h"

#include "common/ColorAddition.h"
#include "common/VDATextFieldTableViewCell.h"
#include "common/XXBasicViewController.h"
#include "wallet/VDInputPswView.h"

#include "platform/http/Reachability.h"
#include "platform/ui/TabBarController.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A screen of another part of the app that the wallet only finds on the stack by its class.
class StandInScreen : public XXBasicViewController {
public:
    explicit StandInScreen(const char* name = "StandInScreen")
        : m_name(name)
    {
    }
    const char* className() const override { return m_name; }

private:
    const char* m_name;
};

// Signed in with the tab bar on screen and the personal-centre tab selected; tests put the
// wallet's screens on that tab's stack above its root.
class WalletTest : public AccountFlowTest {
protected:
    // What the signed-in user's record says; tests change these before SetUp.
    std::string bankbind = "1";
    std::string truename = "张小薇";

    void prepare() override
    {
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        user.bankbind = bankbind;
        user.truename = truename;
        storeSignedIn(user);
    }
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root());
        ASSERT_TRUE(tabs);
        tabs->setSelectedIndex(3);
        driver.advance(1.5);
        driver.settle();
        navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(navigation);
        server().clearRequests();
    }
    void TearDown() override
    {
        http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
        AccountFlowTest::TearDown();
    }

    // Puts `screens` on the tab's stack above its root, the last on top, and lets it load.
    void open(std::vector<std::shared_ptr<ui::ViewController>> screens)
    {
        screens.insert(screens.begin(), navigation->viewControllers().front());
        navigation->setViewControllers(screens, false);
        settle();
    }
    // Pushes one screen as a tap would.
    void push(const std::shared_ptr<ui::ViewController>& screen)
    {
        navigation->pushViewController(screen, true);
        settle();
    }
    void settle()
    {
        driver.settle();
        driver.advance(0.5);
        driver.settle();
    }
    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        settle();
    }
    // The classes of the stack from the root up.
    std::vector<std::string> stack() const
    {
        std::vector<std::string> names;
        for (const auto& screen : navigation->viewControllers())
            names.push_back(screen->className());
        return names;
    }
    // The text field of a form row found by the row's identifier.
    std::shared_ptr<ui::TextField> rowField(const std::string& id)
    {
        auto cell = driver.findAs<VDATextFieldTableViewCell>("#" + id);
        return cell ? cell->textField : nullptr;
    }
    void typeInto(const std::shared_ptr<ui::TextField>& target, const std::string& text)
    {
        ASSERT_TRUE(target);
        while (!target->text().empty())
            target->userDeleteBackward();
        driver.type(target, text);
    }
    // The six boxes of the entry on top, as "●" for a marked box and "○" for an empty one.
    std::string boxes()
    {
        auto view = driver.findAs<VDInputPswView>("#pswView");
        std::string marks;
        if (!view)
            return marks;
        for (const auto& box : view->buttonArr)
            marks += box->isSelected() ? "●" : "○";
        return marks;
    }
    std::shared_ptr<ui::TextField> passwordField()
    {
        auto view = driver.findAs<VDInputPswView>("#pswView");
        return view ? view->pswTF : nullptr;
    }
    void typePassword(const std::string& digits)
    {
        auto field = passwordField();
        ASSERT_TRUE(field);
        driver.type(field, digits);
        settle();
    }
    void goOffline()
    {
        http::Reachability::shared().simulate(http::ReachabilityStatus::NotReachable);
        driver.settle();
    }
    void goOnline()
    {
        http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
        driver.settle();
    }
    // The one request to `path`, its decoded parameters.
    std::map<std::string, std::string> onlyRequest(const std::string& path)
    {
        auto requests = server().requestsTo(path);
        EXPECT_EQ(requests.size(), 1u) << path;
        if (requests.empty())
            return {};
        EXPECT_TRUE(requests.back().tokenValid) << path;
        return requests.back().params;
    }
    void replyCode(const std::string& path, const std::string& code)
    {
        server().setReplyJson(path, { { "errorcode", code }, { "result", fnd::Value::object() } });
    }
    void replyBroken(const std::string& path) { server().setReply(path, { 500, "text/plain", "down" }); }

    std::shared_ptr<ui::NavigationController> navigation;
};
