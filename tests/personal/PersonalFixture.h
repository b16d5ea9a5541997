#pragma once

#include "account/AccountFlowFixture.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

// The app launched signed in against the development server, the launch picture gone, the home
// tab on screen.
class PersonalTest : public AccountFlowTest {
protected:
    void prepare() override
    {
        // Pictures a test before this one loaded are not in this app's caches.
        outside::ImageLoader::shared().clearMemory();
        VDUserModel user = signedInUser();
        prepare(user);
        storeSignedIn(user);
    }
    void TearDown() override
    {
        AccountFlowTest::TearDown();
        ui::ActionSheet::dismissAll();
    }
    // The user a test starts with.
    VDUserModel signedInUser()
    {
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        user.nickname = "小薇主播";
        user.sex = "1";
        user.headpic = server().url() + "/img/head.png";
        user.truename = "";
        return user;
    }
    // What a test changes before the launch: the user, the server's replies.
    virtual void prepare(VDUserModel&) { }

    std::shared_ptr<ui::TabBarController> tabBar()
    {
        return std::dynamic_pointer_cast<ui::TabBarController>(driver.window()->rootViewController());
    }
    std::shared_ptr<ui::NavigationController> personalStack()
    {
        auto tabs = tabBar();
        return tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(3)) : nullptr;
    }
    // The personal-centre tab, opened by its tab item, its replies in.
    void openPersonalTab()
    {
        driver.tap("个人中心");
        driver.settle();
        driver.advance(0.5);
    }
    // A tap, the reply, the screen change and whatever the screen does once it is on.
    void tapThrough(const std::string& target)
    {
        tapAndSettle(target);
        driver.advance(0.1);
        driver.settle();
    }
    // The screen pushed on the personal tab the way the tab does it.
    void pushOnPersonalTab(std::shared_ptr<ui::ViewController> screen)
    {
        openPersonalTab();
        personalStack()->pushViewController(std::move(screen), true);
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
    // Back to the screen below, its appearance done.
    void goBack()
    {
        driver.back();
        driver.advance(0.6);
        driver.settle();
    }
    std::shared_ptr<ui::TableView> table() { return driver.findAs<ui::TableView>("#tableView"); }
    // Pulls the list up 100 points past its end and lets go.
    void pullUp(const std::shared_ptr<ui::ScrollView>& scroll)
    {
        ASSERT_TRUE(scroll);
        double past = scroll->maximumContentOffset().y - scroll->contentOffset().y + 100;
        scroll->userDrag({ 0, -past });
        driver.settle();
        driver.advance(0.6);
        driver.settle();
    }
};
