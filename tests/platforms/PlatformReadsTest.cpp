// The platform lists when a reply asked before an accepted application comes after it: the
// platform stays applied for, and no second application can go out.

#include "ApplicationFormFixture.h"

#include "platforms/VDChoosePlatformViewController.h"
#include "platforms/VDMainViewController.h"
#include "platforms/VDPlatformInfoViewController.h"
#include "platforms/VDPlatformTableViewCell.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

namespace {

// The platform lists, not a platform's detail.
const std::string platformList = "platform/getPlatform?";

// The server's platforms once platform 1 has been applied for.
fnd::Value appliedFor()
{
    // Platform 1 carries state "1" and platform 4 state "0"; the tests expect the row of a
    // platform in state "1" to read 审核中 and its detail to offer no enabled 立即申请 button.
    fnd::Value list = fnd::Value::array();
    list.push_back({ { "platformId", "1" }, { "plataName", "桔灯直播" }, { "type", "mobile" }, { "state", "1" },
                     { "imageUrl", "" } });
    list.push_back({ { "platformId", "4" }, { "plataName", "斗熊直播" }, { "type", "pc" }, { "state", "0" },
                     { "imageUrl", "" } });
    // Wrapped in the ok error code; the tests install it with setReplyJson just before the form is
    // submitted.
    return { { "errorcode", "00000:ok" }, { "result", list }, { "perfected", "1" } };
}

class PlatformReadsTest : public ApplicationFormTest {
protected:
    void SetUp() override { PlatformsTest::SetUp(); }

    // The window's root view controller, a tab bar once the app is up; home() reads its first tab.
    std::shared_ptr<ui::TabBarController> tabBar()
    {
        return std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
    }
    std::shared_ptr<VDMainViewController> home()
    {
        // The first tab's navigation stack; the screen at its bottom is the home list.
        auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabBar()->viewControllers().at(0));
        return std::dynamic_pointer_cast<VDMainViewController>(navigation->viewControllers().front());
    }
    // The state word of the row of platform 1.
    std::string platformOneLabel()
    {
        // Finds the row by its #platform-1 identifier. "(no row)" keeps a missing row apart from a
        // row whose label is empty, which is how platform 1's row reads before any application.
        auto cell = driver.findAs<VDPlatformTableViewCell>("#platform-1");
        return cell ? cell->typeLabel->text() : "(no row)";
    }
    void applyOnTheForm()
    {
        // Fills in the photos, submits, and waits half a second for the push to the success
        // screen. When the assertion fails, it ends only this helper, as gtest's ASSERT does
        // inside a void function.
        completePhotos();
        driver.tap("#submitButton");
        driver.settle();
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDApplySuccessViewController");
    }
    // Opens platform 1 and says whether it can be applied for.
    bool platformOneInvites()
    {
        // The second settle, after the half-second push, lets whatever the push starts finish
        // before the button is read.
        driver.tap("#platform-1");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        EXPECT_EQ(driver.topClass(), "VDPlatformInfoViewController");
        // Looks the button up by its title. The result is true only when the button exists and is
        // enabled, so a missing button also counts as no invitation.
        auto apply = driver.findAs<ui::Button>("立即申请");
        return apply && apply->isEnabled();
    }
};

TEST_F(PlatformReadsTest, TheHomeListAskedBeforeAnApplicationKeepsItApplied)
{
    // Before any application, platform 1's row shows an empty state word.
    ASSERT_EQ(platformOneLabel(), "");
    // A pull-down whose answer is slow.
    driver.hold(platformList);
    // This held pull-down is the stale request: it was asked while platform 1 could still be
    // applied for.
    driver.pullToRefresh(home()->tableView());
    driver.settle();
    ASSERT_EQ(server().held().size(), 1u);

    openForm();
    server().setReplyJson("platform/getPlatform", appliedFor());
    applyOnTheForm();
    driver.tap("完成");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDMainViewController");
    // Coming back from the success screen makes the home list ask again, so two requests wait: the
    // first from before the application, the second from after it.
    ASSERT_EQ(server().held().size(), 2u) << "the home asks again on return";

    // The newer request is answered first and marks the row 审核中. The older one is then let
    // through, and the row must not go back to its earlier state.
    driver.releaseNewest(platformList);
    driver.advance(0.5);
    ASSERT_EQ(platformOneLabel(), "审核中");
    driver.release(platformList);
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    EXPECT_EQ(platformOneLabel(), "审核中");
    // The detail screen of platform 1 must refuse a second application as well.
    EXPECT_FALSE(platformOneInvites()) << "no second application";
}

TEST_F(PlatformReadsTest, TheChoosePlatformListAskedBeforeAnApplicationKeepsItApplied)
{
    auto tabs = tabBar();
    // The chooser is pushed onto tab 3's navigation stack. The 1.5-second wait lets the tab finish
    // its switch and first loads.
    tabs->setSelectedIndex(3);
    driver.settle();
    driver.advance(1.5);
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    auto chooser = std::make_shared<VDChoosePlatformViewController>();
    navigation->pushViewController(chooser, true);
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(platformOneLabel(), "");

    // Platform 1 is opened while the list asked as the chooser comes back is slow.
    driver.tap("#platform-1");
    driver.settle();
    driver.advance(0.5);
    // The hold starts only after the detail is open. The chooser's first list has already been
    // answered, so the only request held is the one it makes when it comes back into view.
    driver.hold(platformList);
    driver.back();
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(server().held().size(), 1u);
    // Reopens platform 1 from a chooser whose list still predates the application, and applies
    // from its detail.
    driver.tap("#platform-1");
    driver.settle();
    driver.advance(0.5);
    driver.tap("立即申请");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    server().setReplyJson("platform/getPlatform", appliedFor());
    applyOnTheForm();
    driver.tap("完成");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    // 完成 returns to the chooser itself, which asks for its list again; that makes two held
    // requests.
    ASSERT_EQ(driver.top(), chooser);
    ASSERT_EQ(server().held().size(), 2u);

    // Same order as the home case: the answer to the newer request first, then the stale one.
    driver.releaseNewest(platformList);
    driver.advance(0.5);
    ASSERT_EQ(platformOneLabel(), "审核中");
    driver.release(platformList);
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    EXPECT_EQ(platformOneLabel(), "审核中");
    EXPECT_FALSE(platformOneInvites()) << "no second application";
}

}
