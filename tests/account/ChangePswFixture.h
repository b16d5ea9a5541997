#pragma once

#include "AccountFlowFixture.h"

#include "account/VDChangePswViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"

// Signed in, with the tab bar on screen; the settings open the change screen on the selected tab.
class ChangePswTest : public AccountFlowTest {
protected:
    void prepare() override
    {
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        storeSignedIn(user);
    }
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(root());
        ASSERT_TRUE(tabs);
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        ASSERT_TRUE(navigation);
        navigation->pushViewController(std::make_shared<VDChangePswViewController>(), true);
        driver.advance(0.5);
        driver.settle();
        ASSERT_EQ(driver.topClass(), "VDChangePswViewController");
    }
    void fill(const std::string& oldPassword, const std::string& newPassword, const std::string& confirmation)
    {
        retype("oldPswTF", oldPassword);
        retype("nePswTF", newPassword);
        retype("certainTF", confirmation);
    }
    std::string hint() { return driver.findAs<ui::Label>("#numLabel")->text(); }
};
