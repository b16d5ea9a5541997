#include "AccountFlowFixture.h"

#include "account/VDChooseLoginOrRegisterViewController.h"

namespace {

class ChooserTest : public AccountFlowTest {
protected:
    // Stays on the launch splash.
    void SetUp() override
    {
        fnd::UserDefaults::standard().setObject(version, VDDefaultsKey::isNewDownlod);
        harness.launch();
    }
    std::shared_ptr<ui::NavigationController> navigation()
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(root());
    }
};

}

TEST_F(ChooserTest, StartUpShowsTheSplashOverTheChooserUntilItsCountEnds)
{
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    ASSERT_TRUE(navigation());
    EXPECT_TRUE(navigation()->isNavigationBarHidden());
    EXPECT_TRUE(driver.find("#passButton"));
    EXPECT_FALSE(driver.canTap(*driver.find("登录"))) << "the splash covers the chooser";
    driver.advance(3.5);
    EXPECT_FALSE(driver.find("#passButton"));
    EXPECT_FALSE(driver.find("#animationImg"));
    EXPECT_TRUE(driver.canTap(*driver.find("登录")));
}

TEST_F(ChooserTest, SkipClosesTheSplash)
{
    driver.tap("#passButton");
    driver.advance(0.6);
    EXPECT_FALSE(driver.find("#passButton"));
    tapAndSettle("注册");
    EXPECT_EQ(driver.topClass(), "VDRegisterViewController");
}

TEST_F(ChooserTest, TheBarShowsOnlyOverThePushedScreens)
{
    driver.advance(3.5);
    tapAndSettle("登录");
    EXPECT_FALSE(navigation()->isNavigationBarHidden());
    ASSERT_TRUE(driver.swipeBack());
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_TRUE(navigation()->isNavigationBarHidden());
}

TEST_F(ChooserTest, AChooserNotMadeAtStartUpShowsNoSplashAndMarksTheVersion)
{
    driver.advance(3.5);
    fnd::UserDefaults::standard().setObject("1.0.0", VDDefaultsKey::isNewDownlod);
    auto chooser = std::make_shared<VDChooseLoginOrRegisterViewController>();
    AppDelegate::shared()->window->setRootViewController(std::make_shared<ui::NavigationController>(chooser));
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");
    EXPECT_FALSE(driver.find("#passButton"));
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey(VDDefaultsKey::isNewDownlod), version);
}
