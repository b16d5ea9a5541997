// The profile: the first profile after registering, the profile editor and the avatar screen.

#include "PersonalFixture.h"

#include "common/ColorAddition.h"
#include "personal/VDEditUserInfoViewController.h"
#include "personal/VDHeadImageViewController.h"
#include "personal/VDSettingUserBasicInfoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <cmath>

namespace {

// Signed out at the chooser; registration leads to the first profile.
class FirstProfileTest : public AccountFlowTest {
protected:
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        tapAndSettle("注册");
        retype("phoneTF", "13800138000");
        driver.tap("#getCodeButton");
        driver.settle();
        retype("codeTF", "123456");
        retype("passwordTF", "abcdef");
        tapAndSettle("#registerAndLoginBtn");
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    }
    void save()
    {
        driver.tap("#doneButton");
        driver.settle();
    }
};

}

TEST_F(FirstProfileTest, RefusalsInTheirOrder)
{
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    retype("nichNameTF", "小薇");
    save();
    EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的头像，快去设置吧~");
    retype("nichNameTF", "");
    save();
    EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的头像，快去设置吧~") << "the avatar is asked for first";
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
}

TEST_F(FirstProfileTest, OneSexIsChosenWomanFirst)
{
    EXPECT_TRUE(button("womanButt")->isSelected());
    EXPECT_FALSE(button("manButt")->isSelected());
    tapAndSettle("#manButt");
    EXPECT_TRUE(button("manButt")->isSelected());
    EXPECT_FALSE(button("womanButt")->isSelected());
    tapAndSettle("#womanButt");
    EXPECT_TRUE(button("womanButt")->isSelected());
    EXPECT_FALSE(button("manButt")->isSelected());
}

TEST_F(FirstProfileTest, ANicknameKeepsFifteenCharacters)
{
    retype("nichNameTF", "一二三四五六七八九十一二三四五六七八九十");
    EXPECT_EQ(field("nichNameTF")->text(), "一二三四五六七八九十一二三四五");
    EXPECT_FALSE(field("nichNameTF")->isFirstResponder());
}

namespace {

class EditProfileTest : public PersonalTest {
protected:
    void SetUp() override
    {
        PersonalTest::SetUp();
        openPersonalTab();
        tapThrough("#headImgButton");
        ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    }
    bool commitEnabled() { return button("commitButton")->isEnabled(); }
    void commit()
    {
        driver.tap("#commitButton");
        driver.settle();
    }
};

}

TEST_F(EditProfileTest, SavingIsOfferedOnlyForAChange)
{
    EXPECT_EQ(driver.top()->title(), "编辑信息");
    EXPECT_EQ(field("nickNameTF")->text(), "小薇主播");
    EXPECT_TRUE(driver.sees("13800138000"));
    EXPECT_FALSE(commitEnabled());
    EXPECT_EQ(button("commitButton")->backgroundColor(), colorWithHexString("cccccc"));

    // Woman on the left, man on the right: the other one is a change.
    const bool man = AppDelegate::shared()->userModel->sex == "0";
    driver.tap(man ? "#leftButton" : "#rightButton");
    EXPECT_TRUE(commitEnabled());
    EXPECT_EQ(button("commitButton")->backgroundColor(), colorWithHexString("f14b83"));
    driver.tap(man ? "#rightButton" : "#leftButton");
    EXPECT_FALSE(commitEnabled()) << "back to the stored sex";

    driver.type("#nickNameTF", "呀");
    EXPECT_TRUE(commitEnabled());
    field("nickNameTF")->userDeleteBackward();
    EXPECT_FALSE(commitEnabled());
    retype("nickNameTF", "一二三四五六七八九十一二三四五六七");
    EXPECT_EQ(field("nickNameTF")->text(), "一二三四五六七八九十一二三四五");
}

TEST_F(EditProfileTest, ASavedChangeIsStoredAndShownOnTheTab)
{
    retype("nickNameTF", "新的 名字&");
    driver.tap("#rightButton");
    commit();
    auto saves = server().requestsTo("user/modifymemberinfo");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].params.at("uid"), "10086");
    EXPECT_EQ(saves[0].params.at("nickName"), "新的 名字&");
    EXPECT_EQ(saves[0].params.at("sex"), "0");
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新的 名字&");
    EXPECT_EQ(AppDelegate::shared()->userModel->sex, "0");
    driver.advance(0.9);
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
    EXPECT_TRUE(driver.sees("新的 名字&"));
}

TEST_F(EditProfileTest, AnEmptyNicknameIsRefused)
{
    retype("nickNameTF", "");
    commit();
    EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的昵称，快去设置吧~");
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "小薇主播");
}

TEST_F(EditProfileTest, RefusedFailedAndOfflineSaves)
{
    retype("nickNameTF", "别的");
    server().setReplyJson("user/modifymemberinfo", { { "errorcode", "10001" }, { "result", {} } });
    commit();
    EXPECT_EQ(hudMessage(), "failure: 修改失败");
    driver.advance(5);
    server().setReply("user/modifymemberinfo", { 500, "text/plain", "down" });
    commit();
    EXPECT_EQ(hudMessage(), "failure: 修改失败");
    EXPECT_TRUE(commitEnabled());
    harness.setNetwork("none");
    driver.settle();
    driver.advance(5);
    commit();
    EXPECT_EQ(server().requestsTo("user/modifymemberinfo").size(), 2u);
    EXPECT_EQ(AppDelegate::shared()->userModel->nickname, "小薇主播");
    EXPECT_EQ(driver.topClass(), "VDEditUserInfoViewController");
}

TEST_F(EditProfileTest, TheAvatarScreenShowsTheAvatarInItsProportions)
{
    tapThrough("头像");
    ASSERT_EQ(driver.topClass(), "VDHeadImageViewController");
    const ui::Rect screen = ui::Screen::main().bounds();
    auto imageView = driver.findAs<ui::ImageView>("#imageView");
    ASSERT_TRUE(imageView);
    ASSERT_TRUE(imageView->image());
    const auto shown = imageView->image()->size();
    EXPECT_EQ(imageView->bounds().width(), screen.width() - 10);
    EXPECT_NEAR(imageView->bounds().height(), (screen.width() - 10) * shown.height / shown.width, 0.01);
    EXPECT_EQ(imageView->center().y, screen.height() / 2);
}

TEST(HeadImageBounds, FollowThePicturesProportionsAndNeverDivideByZero)
{
    auto tall = ui::Image::fromRGBA(10, 20, std::vector<uint8_t>(10 * 20 * 4, 255));
    auto wide = ui::Image::fromRGBA(40, 10, std::vector<uint8_t>(40 * 10 * 4, 255));
    EXPECT_EQ(VDHeadImageViewController::boundsForImage(tall.get(), 375).height(), 730);
    EXPECT_EQ(VDHeadImageViewController::boundsForImage(wide.get(), 375).height(), 91.25);
    auto placeholder = ui::Image::placeholder("x");
    auto empty = ui::Image::fromRGBA(0, 10, {});
    for (const ui::Image* none : std::vector<const ui::Image*> { nullptr, placeholder.get(), empty.get() }) {
        auto bounds = VDHeadImageViewController::boundsForImage(none, 375);
        EXPECT_EQ(bounds.width(), 365);
        EXPECT_FALSE(std::isnan(bounds.height()));
    }
}
