// Requests that change something on the server, while their reply is on its way: nothing leaves
// the screen that sent one, nothing sends it again, and the reply is handled when it comes.

#include "account/ChangePswFixture.h"
#include "platforms/ApplicationFormFixture.h"
#include "wallet/WalletFixture.h"

#include "account/VDChangePswViewController.h"
#include "account/VDChooseLoginOrRegisterViewController.h"
#include "account/VDLoginViewController.h"
#include "common/ServerAction.h"
#include "platforms/VDMainViewController.h"
#include "platforms/VDPlatformInfoViewController.h"
#include "wallet/VDInputTakeMoneyPswViewController.h"
#include "wallet/VDTakeMoneyViewController.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace {

std::shared_ptr<ui::TabBarController> tabBar()
{
    return std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
}

std::optional<std::string> personalBadge()
{
    auto tabs = tabBar();
    return tabs ? tabs->viewControllers().at(3)->tabBarItem()->badgeValue() : std::nullopt;
}

std::shared_ptr<VDMainViewController> home()
{
    auto tabs = tabBar();
    auto navigation = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers().at(0)) : nullptr;
    return navigation ? std::dynamic_pointer_cast<VDMainViewController>(navigation->viewControllers().front()) : nullptr;
}

// Everything a host tries while the reply to `path` is held: the back control and the control
// that sent it are covered, the swipe back is refused, the screen stays and nothing more goes out.
void expectNoWayOut(vt::Driver& driver, devserver::DevServer& server, const std::string& path, const std::string& screen,
                    const std::string& sender)
{
    EXPECT_TRUE(driver.hud().shown) << path;
    EXPECT_THROW(driver.back(), vt::DriverError) << path << ": the back control is covered";
    EXPECT_THROW(driver.swipeBack(), vt::DriverError) << path << ": the swipe back is covered";
    EXPECT_THROW(driver.tap(sender), vt::DriverError) << path << ": the control that sent it is covered";
    driver.settle();
    EXPECT_EQ(driver.topClass(), screen) << path;
    EXPECT_EQ(server.requestsTo(path).size(), 1u) << path;
}

class ApplicationOutTest : public ApplicationFormTest { };

TEST_F(ApplicationOutTest, TheApplicationGoesOutOnceAndItsAcceptanceIsHandled)
{
    completePhotos();
    tabBar()->viewControllers().at(3)->tabBarItem()->setBadgeValue("2");
    server().clearRequests();
    driver.hold("platform/ApplyPlatform");
    driver.tap("#submitButton");
    driver.settle();
    expectNoWayOut(driver, server(), "platform/ApplyPlatform", "VDSubmitApplyInfoViewController", "#submitButton");

    driver.release("platform/ApplyPlatform");
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDApplySuccessViewController");
    EXPECT_EQ(personalBadge(), "3");
    EXPECT_FALSE(driver.hud().shown) << "the cover lifts with the reply";
    EXPECT_EQ(home()->isNeedReload, "1");
}

TEST_F(ApplicationOutTest, AnAcceptanceWhoseFormWentIsNotLost)
{
    completePhotos();
    driver.hold("platform/ApplyPlatform");
    driver.tap("#submitButton");
    driver.settle();
    // Something else than the host took the form away meanwhile.
    form()->navigationController()->popToRootViewController(false);
    driver.settle();
    tabBar()->viewControllers().at(3)->tabBarItem()->setBadgeValue(std::nullopt);
    driver.release("platform/ApplyPlatform");
    driver.advance(0.5);
    EXPECT_EQ(personalBadge(), "1");
    EXPECT_EQ(home()->isNeedReload, "1");
    EXPECT_FALSE(ServerAction::isRunning());
}

// The host applies from the personal centre: choose-platform, detail, form.
class ApplicationFromPersonalCentreTest : public ApplicationFormTest {
protected:
    void SetUp() override
    {
        PlatformsTest::SetUp();
        auto tabs = tabBar();
        ASSERT_TRUE(tabs);
        tabs->setSelectedIndex(3);
        driver.settle();
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
        auto detail = std::make_shared<VDPlatformInfoViewController>();
        detail->platformID = "1";
        detail->state = "0";
        navigation->pushViewController(detail, true);
        driver.settle();
        driver.advance(0.5);
        driver.tap("立即申请");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        ASSERT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    }
};

TEST_F(ApplicationFromPersonalCentreTest, AnAcceptedApplicationReloadsTheHomeLists)
{
    completePhotos();
    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDApplySuccessViewController");
    EXPECT_EQ(home()->isNeedReload, "1");
    driver.tap("完成");
    driver.advance(0.5);
    server().clearRequests();
    tabBar()->setSelectedIndex(0);
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(server().requestsTo("platform/getPlatform").size(), 1u) << "the home shows the new state";
}

// An unread count at the top of what a 32-bit number holds, then an accepted application.
class ApplicationOverTheLargestCountTest : public ApplicationFormTest {
protected:
    void prepare() override
    {
        server().setReplyJson("user/getMemberChange",
                              { { "errorcode", "00000:ok" }, { "result", { { "noReadNum", "2147483647" }, { "wallet", 1 } } } });
    }
};

TEST_F(ApplicationOverTheLargestCountTest, TheBadgeCountsOn)
{
    ASSERT_EQ(personalBadge(), "2147483647");
    completePhotos();
    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDApplySuccessViewController");
    EXPECT_EQ(personalBadge(), "2147483648");
}

class WithdrawalOutTest : public WalletTest {
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        auto form = std::make_shared<VDTakeMoneyViewController>();
        form->wallet = "1200.00";
        open({ std::make_shared<StandInScreen>("VDBalanceViewController"), form });
        form->setBankName("中国工商银行");
        form->setCardId("7");
        form->setCardNum("6222021234567890123");
        typeInto(field("moneyTF"), "60");
        tapAndSettle("#certainButton");
        ASSERT_EQ(driver.topClass(), "VDInputTakeMoneyPswViewController");
        server().clearRequests();
    }
};

TEST_F(WithdrawalOutTest, OneConfirmationWithdrawsOnce)
{
    typePassword("123456");
    driver.hold("bank/takenCash");
    driver.tap("#certainButton");
    driver.settle();
    expectNoWayOut(driver, server(), "bank/takenCash", "VDInputTakeMoneyPswViewController", "#certainButton");

    driver.release("bank/takenCash");
    EXPECT_EQ(hudMessage(), "success: 提现成功");
    settle();
    EXPECT_EQ(stack(), std::vector<std::string> { "VDMyselfViewController" });
    EXPECT_EQ(server().requestsTo("bank/takenCash").size(), 1u);
}

class PasswordChangeOutTest : public ChangePswTest { };

TEST_F(PasswordChangeOutTest, TheChangeGoesOutOnceAndSignsTheHostOut)
{
    fill("abcdef", "ghijkl", "ghijkl");
    driver.hold("user/modifynewpwd");
    driver.tap("#certainChangeButton");
    driver.settle();
    expectNoWayOut(driver, server(), "user/modifynewpwd", "VDChangePswViewController", "#certainChangeButton");

    driver.release("user/modifynewpwd");
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    driver.advance(0.7);
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "0");
    auto chooser = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(std::dynamic_pointer_cast<VDChooseLoginOrRegisterViewController>(chooser->viewControllers().front()));
}

// The rule itself, on a tab's root where the tab bar shows.
class OneActionAtATimeTest : public WalletTest { };

TEST_F(OneActionAtATimeTest, TheCoverTakesTheTabBarTooAndLiftsWithTheReply)
{
    ASSERT_NO_THROW(driver.waitUntilIdle());
    ASSERT_TRUE(driver.find("主播申请")) << "the tab bar shows on the root";
    driver.hold("user/removeMessage");
    auto action = ServerAction::begin();
    ASSERT_TRUE(action);
    bool replied = false;
    action->get("user/removeMessage?uId=10086&Id=1", [&](const fnd::Value&) { replied = true; }, {});
    driver.settle();
    EXPECT_FALSE(ServerAction::begin()) << "a second action waits for the first";
    EXPECT_THROW(driver.tap("主播申请"), vt::DriverError) << "the tab bar is covered";
    EXPECT_EQ(tabBar()->selectedIndex(), 3);
    action.reset();

    driver.release("user/removeMessage");
    EXPECT_TRUE(replied);
    EXPECT_FALSE(ServerAction::isRunning());
    EXPECT_FALSE(driver.hud().shown);
    driver.tap("主播申请");
    EXPECT_EQ(tabBar()->selectedIndex(), 0);
}


// Signed out: the registration and the reset of a forgotten password, each held at the server.
class SignedOutActionTest : public AccountFlowTest {
protected:
    void requestCodeFor(const std::string& phone)
    {
        retype("phoneTF", phone);
        driver.tap("#getCodeButton");
        driver.settle();
    }
};

TEST_F(SignedOutActionTest, TheRegistrationGoesOutOnceAndItsUserIsKept)
{
    tapAndSettle("注册");
    ASSERT_EQ(driver.topClass(), "VDRegisterViewController");
    requestCodeFor("13800138000");
    retype("codeTF", "123456");
    retype("passwordTF", "abcdef");
    server().clearRequests();
    driver.hold("user/register");
    driver.tap("#registerAndLoginBtn");
    driver.settle();
    expectNoWayOut(driver, server(), "user/register", "VDRegisterViewController", "#registerAndLoginBtn");

    driver.release("user/register");
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    ASSERT_TRUE(AppDelegate::shared()->userModel);
    EXPECT_TRUE(VDUserModel::restoreFromUserDefaults()) << "the new user is stored";
}

TEST_F(SignedOutActionTest, TheResetGoesOutOnceAndReturnsToTheLogin)
{
    tapAndSettle("登录");
    tapAndSettle("#forgetPswButton");
    ASSERT_EQ(driver.topClass(), "ForgetPswViewController");
    requestCodeFor("13800138000");
    retype("codeTF", "654321");
    retype("passwordTF", "newpassword");
    server().clearRequests();
    driver.hold("user/modifypwd");
    driver.tap("#resetPswnBtn");
    driver.settle();
    expectNoWayOut(driver, server(), "user/modifypwd", "ForgetPswViewController", "#resetPswnBtn");

    driver.release("user/modifypwd");
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDLoginViewController");
}

}
