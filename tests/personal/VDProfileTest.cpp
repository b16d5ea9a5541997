// The profile: the first profile after registering, the profile editor and the avatar screen.

#include "PersonalFixture.h"

#include "common/ColorAddition.h"
#include "personal/VDChooseSexTableViewCell.h"
#include "personal/VDEditUserInfoViewController.h"
#include "personal/VDHeadImageViewController.h"
#include "personal/VDSettingUserBasicInfoViewController.h"
#include "support/TestPicture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/PushClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"

#include <cmath>

namespace {

// Signed out at the chooser; registration leads to the first profile.
class FirstProfileTest : public AccountFlowTest {
protected:
    // Each test starts from a fresh registration, which leaves the app on the first profile
    // screen. A 40 × 30 test picture is written to the data directory so it can be picked as the
    // avatar.
    void SetUp() override
    {
        AccountFlowTest::SetUp();
        picture = writeTestPicture(std::filesystem::path(harness.dataDir()) / "avatar.png", 40, 30, 200);
        tapAndSettle("注册");
        retype("phoneTF", "13800138000");
        driver.tap("#getCodeButton");
        driver.settle();
        retype("codeTF", "123456");
        retype("passwordTF", "abcdef");
        tapAndSettle("#registerAndLoginBtn");
        // Waiting 0.5 s lets the push to the profile screen finish before the ASSERT checks which
        // screen is on top.
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    }
    // The avatar sheet, the album and `file` picked; the upload on its way.
    void startPicking(const std::string& file)
    {
        // This does not settle, so the upload may still be in flight when it returns. Tests that
        // need the reply use pickAvatar instead.
        tapAndSettle("#setImageButton");
        driver.tapActionSheetButton("本地相册");
        driver.advance(0.5);
        driver.pick(file);
    }
    void pickAvatar()
    {
        // Settling and waiting 0.5 s lets the upload's reply be handled before the caller reads
        // the avatar state.
        startPicking(picture);
        driver.settle();
        driver.advance(0.5);
    }
    void save()
    {
        driver.tap("#doneButton");
        driver.settle();
    }
    std::string picture;
};

}

TEST_F(FirstProfileTest, RefusalsInTheirOrder)
{
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root());
    ASSERT_TRUE(navigation);
    // The first profile screen is shown with the navigation bar hidden.
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    retype("nichNameTF", "小薇");
    save();
    // The avatar is checked before the nickname: with a name typed but no avatar, the avatar
    // refusal comes first.
    EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的头像，快去设置吧~");
    pickAvatar();
    retype("nichNameTF", "");
    save();
    EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的昵称，快去设置吧~");
    retype("nichNameTF", "小薇");
    harness.setNetwork("none");
    driver.settle();
    save();
    // Offline, a save shows only a toast and sends no save request.
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "无可用网络，请设置后重试" });
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
}

TEST_F(FirstProfileTest, OneSexIsChosenWomanFirst)
{
    // The woman is chosen by default, and exactly one of the two buttons is selected after every
    // tap.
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
    // A pasted character of two UTF-16 units across the limit goes whole.
    retype("nichNameTF", "");
    // The two-unit character would take the count from 14 to 16 units, past the limit of 15, so it
    // is dropped whole along with everything after it, leaving 14.
    field("nichNameTF")->userPasteText("一二三四五六七八九十一二三四😀五");
    EXPECT_EQ(field("nichNameTF")->text(), "一二三四五六七八九十一二三四");
}

TEST_F(FirstProfileTest, AvatarNameAndSexAreSavedThenTheAppOpens)
{
    pickAvatar();
    // The avatar went out at once, as PNG data of the picked picture.
    auto uploads = server().requestsTo("upload/modifyHead");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].method, "POST");
    EXPECT_EQ(uploads[0].fields.at("uid"), "10086");
    ASSERT_EQ(uploads[0].uploads.size(), 1u);
    const auto& part = uploads[0].uploads[0];
    EXPECT_EQ(part.field, "headfile");
    EXPECT_EQ(part.filename, "headImg");
    EXPECT_EQ(part.contentType, "image/png");
    // The uploaded bytes equal the PNG data of the picked image, and the 40 × 30 size survives, so
    // the avatar is not resized before it is sent.
    EXPECT_EQ(readTestFile(part.storedPath), ui::Image::fromFile(picture)->pngData());
    auto received = ui::Image::fromFile(part.storedPath);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->size().width, 40);
    EXPECT_EQ(received->size().height, 30);
    // The selected head button marks that an avatar has been set, and the save checks for it.
    EXPECT_TRUE(button("headButton")->isSelected());

    tapAndSettle("#manButt");
    retype("nichNameTF", "小薇 & 朋友=1");
    save();
    auto saves = server().requestsTo("user/modifymemberinfo");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].tokenValid);
    EXPECT_EQ(saves[0].params.at("uid"), "10086");
    EXPECT_EQ(saves[0].params.at("nickName"), "小薇 & 朋友=1");
    // Choosing the man sends "0".
    EXPECT_EQ(saves[0].params.at("sex"), "0");
    // The save carries only three parameters. The avatar is not among them, because it was
    // uploaded on its own.
    EXPECT_EQ(saves[0].params.size(), 3u);
    EXPECT_EQ(hudMessage(), "success: 设置成功");

    auto user = AppDelegate::shared()->userModel;
    ASSERT_TRUE(user);
    EXPECT_EQ(user->nickname, "小薇 & 朋友=1");
    EXPECT_EQ(user->sex, "0");
    // The address comes from the upload's reply, under the test server's /files/ path.
    EXPECT_TRUE(user->headpic.value_or("").starts_with(server().url() + "/files/"));
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    // The model restored from user defaults equals the one in memory, so the save was stored as
    // well as applied.
    EXPECT_EQ(*stored, *user);

    driver.advance(0.7);
    // At 0.7 s after the save the profile screen is still up. By 0.9 s the root has become the tab
    // bar controller.
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    driver.advance(0.2);
    EXPECT_STREQ(root()->className(), "VDTabBarViewController");
    auto& scheduled = outside::PushClient::shared().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].alertBody, VDSettingUserBasicInfoViewController::welcomeText);
    EXPECT_EQ(scheduled[0].badge, 1);
    EXPECT_EQ(scheduled[0].identifierKey, "localPush");
    // fireDate is compared with the run loop's clock, so the advances above count toward it.
    EXPECT_NEAR(scheduled[0].fireDate - fnd::RunLoop::main().now(), 10 - 0.1, 0.05);
}

TEST_F(FirstProfileTest, ASecondTapAfterTheSaveSendsNothingMore)
{
    pickAvatar();
    retype("nichNameTF", "小薇");
    save();
    ASSERT_EQ(hudMessage(), "success: 设置成功");
    // The host taps again while the app is about to open.
    driver.advance(0.3);
    // After a successful save the button is greyed out, and the driver throws when it is asked to
    // tap a disabled button.
    EXPECT_FALSE(button("doneButton")->isEnabled());
    EXPECT_THROW(driver.tap("#doneButton"), vt::DriverError) << "a grey button takes no tap";
    driver.settle();
    driver.advance(1.5);
    driver.settle();
    EXPECT_STREQ(root()->className(), "VDTabBarViewController");
    // Only one save request was sent and one welcome was scheduled, even though a second tap was
    // attempted.
    EXPECT_EQ(server().requestsTo("user/modifymemberinfo").size(), 1u);
    EXPECT_EQ(outside::PushClient::shared().scheduledLocalNotifications().size(), 1u) << "one welcome";
}

TEST_F(FirstProfileTest, ACameraPhotoIsCroppedAndUploadedButNotKept)
{
    // The album is reset first, so an empty list of saved images shows the camera photo was not
    // kept.
    ui::PhotoAlbum::reset();
    tapAndSettle("#setImageButton");
    driver.tapActionSheetButton("拍照");
    driver.advance(0.5);
    auto picker = ui::ImagePicker::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ui::ImagePickerSourceType::Camera);
    EXPECT_TRUE(picker->allowsEditing) << "the host crops the avatar";
    driver.pick(picture);
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(server().requestsTo("upload/modifyHead").size(), 1u);
    EXPECT_TRUE(button("headButton")->isSelected());
    EXPECT_TRUE(ui::PhotoAlbum::savedImages().empty());
}

TEST_F(FirstProfileTest, AFailedAvatarUploadIsReportedAndTheSaveRefused)
{
    // These are three kinds of failure: a refusal code, an accepted reply whose headpic is not a
    // string, and a 500 error.
    const std::vector<std::pair<const char*, devserver::Reply>> failures {
        { "refused", { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" } },
        { "no address", { 200, "application/json", R"({"errorcode":"00000:ok","headpic":7})" } },
        { "server down", { 500, "text/plain", "down" } },
    };
    retype("nichNameTF", "小薇");
    const auto registered = AppDelegate::shared()->userModel->headpic;
    for (const auto& [name, reply] : failures) {
        SCOPED_TRACE(name);
        server().setReply("upload/modifyHead", reply);
        pickAvatar();
        EXPECT_EQ(hudMessage(), "failure: 头像上传失败，请重新设置");
        // After a failed upload, the avatar counts as not set, so the save is refused as though
        // none had been picked.
        EXPECT_FALSE(button("headButton")->isSelected());
        save();
        EXPECT_EQ(takeAlert(), "提示！ / 您还没有设置自己的头像，快去设置吧~");
        // Waiting 5 s clears the failure message before the next case reads hudMessage.
        driver.advance(5);
    }
    EXPECT_EQ(server().requestsTo("upload/modifyHead").size(), 3u);
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
    // The model keeps the address it had from registration.
    EXPECT_EQ(AppDelegate::shared()->userModel->headpic, registered);
}

TEST_F(FirstProfileTest, ASaveWaitingForAnUploadThatFailsSendsNothing)
{
    // The upload fails 0.3 s after it is sent, so the tap on done happens while the upload is
    // still running.
    server().setReply("upload/modifyHead", { 500, "text/plain", "down", 0.3 });
    startPicking(picture);
    retype("nichNameTF", "小薇");
    driver.tap("#doneButton");
    // The done button is disabled while the save waits for the upload.
    EXPECT_FALSE(button("doneButton")->isEnabled());
    driver.settle();
    // Settling twice lets the delayed reply and the handling it triggers both run.
    driver.settle();
    EXPECT_EQ(hudMessage(), "failure: 头像上传失败，请重新设置");
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
    // Once the upload fails, the wait ends without a save, and the button can be tapped again.
    EXPECT_TRUE(button("doneButton")->isEnabled());
    EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner went with the wait";
    driver.advance(2);
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
}

TEST_F(FirstProfileTest, OnlyTheLatestPickedAvatarCounts)
{
    // The first pick's upload fails late, after the second one went in.
    server().setReply("upload/modifyHead", { 500, "text/plain", "down", 0.4 });
    // The first pick's upload is answered after 0.4 s with a 500 error.
    startPicking(picture);
    // The picture is decoded off the main thread before it goes: the second is picked once the
    // first is on its way (a second pick before then replaces the first before anything is sent).
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return server().requestsTo("upload/modifyHead").size() == 1; }, 10));
    server().setReply("upload/modifyHead",
        { 200, "application/json", R"({"errorcode":"00000:ok","headpic":"http://x/second.png"})" });
    driver.tap("#setImageButton");
    driver.tapActionSheetButton("本地相册");
    driver.pick(writeTestPicture(std::filesystem::path(harness.dataDir()) / "second.png", 20, 20, 10));
    driver.settle();
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(server().requestsTo("upload/modifyHead").size(), 2u);
    // The failure that comes back late belongs to the replaced picture, so it neither clears the
    // avatar nor shows a failure message.
    EXPECT_TRUE(button("headButton")->isSelected()) << "the late failure was for a replaced picture";
    EXPECT_NE(hudMessage(), "failure: 头像上传失败，请重新设置");
    retype("nichNameTF", "小薇");
    save();
    EXPECT_EQ(server().requestsTo("user/modifymemberinfo").size(), 1u);
    EXPECT_EQ(hudMessage(), "success: 设置成功");
}

TEST_F(FirstProfileTest, TheSaveWaitsForARunningUpload)
{
    server().setReply("upload/modifyHead",
        { 200, "application/json", R"({"errorcode":"00000:ok","headpic":"http://x/h.png"})", 0.3 });
    startPicking(picture);
    retype("nichNameTF", "小薇");
    driver.tap("#doneButton");
    // Right after the tap, no save has gone out, because it waits for the upload, which is
    // answered after 0.3 s.
    EXPECT_TRUE(server().requestsTo("user/modifymemberinfo").empty());
    driver.settle();
    driver.settle();
    ASSERT_EQ(server().requestsTo("user/modifymemberinfo").size(), 1u);
    EXPECT_EQ(hudMessage(), "success: 设置成功");
    // The saved address is the one from the upload's reply, so the save used the result of the
    // upload it waited for.
    EXPECT_EQ(AppDelegate::shared()->userModel->headpic, "http://x/h.png");
    driver.advance(1);
    EXPECT_STREQ(root()->className(), "VDTabBarViewController");
}

TEST_F(FirstProfileTest, AnAvatarAnsweredAfterAnotherHostSignedInChangesOnlyItsSender)
{
    // 10086 picks an avatar; its upload is held while the host goes back and signs in as 20000.
    driver.hold("upload/modifyHead");
    startPicking(picture);
    driver.settle();
    ASSERT_EQ(server().requestsTo("upload/modifyHead").size(), 1u);
    EXPECT_EQ(server().requestsTo("upload/modifyHead")[0].fields.at("uid"), "10086");
    ASSERT_TRUE(driver.back());
    driver.settle();
    // Going back twice leaves the profile and registration screens and returns to the chooser,
    // while the upload is still held.
    ASSERT_TRUE(driver.back());
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDChooseLoginOrRegisterViewController");

    // This is the second account. The login reply and the user-info reply both return it.
    const nlohmann::json other = { { "uid", "20000" }, { "phone", "13900139000" }, { "nickname", "阿杰" },
                                   { "headpic", "http://x/20000.png" } };
    server().setReplyJson("user/memberlogin", { { "errorcode", "00000:ok" }, { "result", other } });
    server().setReplyJson("user/getUserInfo", { { "errorcode", "00000:ok" }, { "result", other } });
    tapAndSettle("登录");
    retype("phoneNumTF", "13900139000");
    retype("passwordTF", "abcdef");
    tapAndSettle("#loginButton");
    driver.settle();
    ASSERT_STREQ(root()->className(), "VDTabBarViewController");
    ASSERT_EQ(AppDelegate::shared()->userModel->uid, "20000");

    // The held reply for 10086 arrives only now, after 20000 is signed in.
    driver.release("upload/modifyHead");
    driver.settle();
    driver.advance(0.5);
    auto user = AppDelegate::shared()->userModel;
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, "20000");
    EXPECT_EQ(user->headpic, "http://x/20000.png") << "10086's picture is not 20000's";
    auto stored = VDUserModel::restoreFromUserDefaults();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->uid, "20000");
    // Neither the model in memory nor the stored one takes 10086's picture, and no failure message
    // is shown for it.
    EXPECT_EQ(stored->headpic, "http://x/20000.png");
    EXPECT_FALSE(driver.sees("头像上传失败，请重新设置"));
}

TEST_F(FirstProfileTest, RefusedAndFailedSaves)
{
    pickAvatar();
    retype("nichNameTF", "小薇");
    server().setReplyJson("user/modifymemberinfo", { { "errorcode", "00000:failed" }, { "result", {} } });
    save();
    // A refusal code and a 500 error show different failure messages. Both re-enable the button
    // and neither saves the nickname.
    EXPECT_EQ(hudMessage(), "failure: 设置失败，请重试");
    EXPECT_TRUE(button("doneButton")->isEnabled());
    // Waiting 5 s clears the first message before the second save.
    driver.advance(5);
    server().setReply("user/modifymemberinfo", { 500, "text/plain", "down" });
    save();
    EXPECT_EQ(hudMessage(), "failure: 设置失败");
    EXPECT_TRUE(button("doneButton")->isEnabled());
    driver.advance(2);
    EXPECT_EQ(driver.topClass(), "VDSettingUserBasicInfoViewController");
    EXPECT_NE(AppDelegate::shared()->userModel->nickname, "小薇");
}

namespace {

class EditProfileTest : public PersonalTest {
protected:
    void SetUp() override
    {
        PersonalTest::SetUp();
        // This writes a 30 × 60 test picture, then opens the editor from the tab's head button.
        picture = writeTestPicture(std::filesystem::path(harness.dataDir()) / "avatar.png", 30, 60, 90);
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
    std::string picture;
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
    // Deleting the typed character restores the stored name, so there is nothing left to save.
    field("nickNameTF")->userDeleteBackward();
    EXPECT_FALSE(commitEnabled());
    // Seventeen characters are cut to fifteen. Fourteen characters plus two-unit characters keep
    // only the fourteen, since the first pair would reach 16 units.
    retype("nickNameTF", "一二三四五六七八九十一二三四五六七");
    EXPECT_EQ(field("nickNameTF")->text(), "一二三四五六七八九十一二三四五");
    retype("nickNameTF", "一二三四五六七八九十一二三四😀😀");
    EXPECT_EQ(field("nickNameTF")->text(), "一二三四五六七八九十一二三四");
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
    // The right button is the man, which is sent as "0".
    EXPECT_EQ(saves[0].params.at("sex"), "0");
    EXPECT_EQ(hudMessage(), "success: 修改成功");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->nickname, "新的 名字&");
    EXPECT_EQ(AppDelegate::shared()->userModel->sex, "0");
    // These waits let the editor leave after its success message, so the tab is on top when the
    // name is checked.
    driver.advance(0.9);
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
    EXPECT_TRUE(driver.sees("新的 名字&"));
}

TEST_F(EditProfileTest, ASaveGoesOnceAndItsReturnClosesOnlyTheEditor)
{
    retype("nickNameTF", "新名字");
    commit();
    ASSERT_EQ(hudMessage(), "success: 修改成功");
    // After a successful save, commit stays disabled even when the sex is toggled, so only one
    // save can go out.
    EXPECT_FALSE(commitEnabled()) << "nothing more to save while the screen waits to leave";
    driver.tap("#leftButton");
    driver.tap("#rightButton");
    EXPECT_FALSE(commitEnabled());
    EXPECT_THROW(driver.tap("#commitButton"), vt::DriverError) << "a grey button takes no tap";
    driver.settle();
    EXPECT_EQ(server().requestsTo("user/modifymemberinfo").size(), 1u);

    // The host opens the avatar screen before the editor leaves: the avatar screen stays.
    driver.tap("头像");
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDHeadImageViewController");
    driver.advance(1);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDHeadImageViewController");
    std::vector<std::string> stack;
    for (const auto& screen : personalStack()->viewControllers())
        stack.push_back(screen->className());
    // The editor's pending return removed only the editor, and the avatar screen pushed after it
    // is still on top.
    EXPECT_EQ(stack, (std::vector<std::string> { "VDMyselfViewController", "VDHeadImageViewController" }));
    goBack();
    EXPECT_EQ(driver.topClass(), "VDMyselfViewController");
}

TEST_F(EditProfileTest, TheSexSavedIsTheOneShownWhateverIsStored)
{
    struct Case {
        const char* stored;
        bool womanShown;
        const char* sent;
    };
    // Any code but "0" shows the woman chosen; the host saves what the row shows.
    const Case cases[] = {
        { "", true, "1" }, { "x", true, "1" }, { "2", true, "1" }, { "01", true, "1" }, { "1", true, "1" }, { "0", false, "0" },
    };
    // The test goes back to the tab first, so each case opens a new editor that reads the sex just
    // stored.
    goBack();
    for (const auto& c : cases) {
        AppDelegate::shared()->userModel->sex = c.stored;
        // Clearing the requests leaves only this case's save in the list.
        server().clearRequests();
        tapThrough("#headImgButton");
        ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController") << c.stored;
        auto row = driver.findAs<VDChooseSexTableViewCell>("VDChooseSexTableViewCell");
        ASSERT_TRUE(row && row->leftImageView->image() && row->rightImageView->image()) << c.stored;
        EXPECT_EQ(row->leftImageView->image()->name(), c.womanShown ? "点击" : "未点击") << c.stored;
        EXPECT_EQ(row->rightImageView->image()->name(), c.womanShown ? "未点击" : "点击") << c.stored;
        // Each case types a different name so that commit is enabled whatever the stored sex is.
        retype("nickNameTF", std::string("名字") + c.stored);
        commit();
        auto saves = server().requestsTo("user/modifymemberinfo");
        ASSERT_EQ(saves.size(), 1u) << c.stored;
        EXPECT_EQ(saves[0].params.at("sex"), c.sent) << c.stored;
        EXPECT_EQ(AppDelegate::shared()->userModel->sex, c.sent) << c.stored;
        EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->sex, c.sent) << c.stored;
        driver.advance(1);
        driver.settle();
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDMyselfViewController") << c.stored;
    }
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

TEST_F(EditProfileTest, WhileAnAvatarGoesUpNoOtherCanBePickedAndTheNextReplacesIt)
{
    tapThrough("头像");
    ASSERT_EQ(driver.topClass(), "VDHeadImageViewController");
    server().setReply("upload/modifyHead",
        { 200, "application/json", R"({"errorcode":"00000:ok","headpic":"http://x/first.png"})" });
    driver.hold("upload/modifyHead");
    tapThrough("更换");
    driver.tapActionSheetButton("本地相册");
    driver.advance(0.5);
    driver.pick(picture);
    driver.settle();
    // While the first one is out the screen is covered: no second picture can race it.
    EXPECT_THROW(driver.tap("更换"), vt::DriverError);
    driver.release("upload/modifyHead");
    driver.settle();
    EXPECT_EQ(AppDelegate::shared()->userModel->headpic, "http://x/first.png");

    server().setReply("upload/modifyHead",
        { 200, "application/json", R"({"errorcode":"00000:ok","headpic":"http://x/second.png"})" });
    tapThrough("更换");
    driver.tapActionSheetButton("本地相册");
    driver.advance(0.5);
    const auto second = writeTestPicture(std::filesystem::path(harness.dataDir()) / "second.png", 20, 20, 10);
    driver.pick(second);
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(server().requestsTo("upload/modifyHead").size(), 2u);
    EXPECT_EQ(AppDelegate::shared()->userModel->headpic, "http://x/second.png");
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->headpic, "http://x/second.png");
    auto imageView = driver.findAs<ui::ImageView>("#imageView");
    ASSERT_TRUE(imageView && imageView->image());
    // The image shown is the second picture's PNG data, so the view updates from the picked
    // picture itself.
    EXPECT_EQ(imageView->image()->pngData(), ui::Image::fromFile(second)->pngData());
}

TEST_F(EditProfileTest, TheAvatarScreenReplacesTheAvatar)
{
    tapThrough("头像");
    ASSERT_EQ(driver.topClass(), "VDHeadImageViewController");
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    auto imageView = driver.findAs<ui::ImageView>("#imageView");
    ASSERT_TRUE(imageView);
    ASSERT_TRUE(imageView->image());
    const auto shown = imageView->image()->size();
    // The view is 10 less than the screen width, its height follows the picture's aspect ratio,
    // and it is centred vertically.
    EXPECT_EQ(imageView->bounds().width(), width - 10);
    EXPECT_NEAR(imageView->bounds().height(), (width - 10) * shown.height / shown.width, 0.01);
    EXPECT_EQ(imageView->center().y, screen.height() / 2);

    tapThrough("更换");
    driver.tapActionSheetButton("本地相册");
    driver.advance(0.5);
    driver.pick(picture);
    // The loading message is already up right after the pick, before settling lets the upload run.
    EXPECT_EQ(hudMessage(), "other: 上传中...") << "the loading message";
    driver.settle();
    driver.advance(0.5);
    auto uploads = server().requestsTo("upload/modifyHead");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(readTestFile(uploads[0].uploads.at(0).storedPath), ui::Image::fromFile(picture)->pngData());
    EXPECT_NE(hudMessage(), "other: 上传中...");
    EXPECT_EQ(imageView->bounds().width(), width - 10);
    // A 30 × 60 picture is twice as tall as it is wide, so the height is twice the width.
    EXPECT_NEAR(imageView->bounds().height(), (width - 10) * 2, 0.01) << "the 30 × 60 picture";
    const std::string headpic = AppDelegate::shared()->userModel->headpic.value_or("");
    EXPECT_TRUE(headpic.starts_with(server().url() + "/files/"));
    EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->headpic, headpic);

    // The editor shows the new avatar on return.
    goBack();
    ASSERT_EQ(driver.topClass(), "VDEditUserInfoViewController");
    auto row = driver.findAs<ui::ImageView>("#headImageView");
    ASSERT_TRUE(row && row->image());
    // On return, the editor's row shows the new 30 × 60 picture.
    EXPECT_EQ(row->image()->size().width, 30);
    EXPECT_EQ(row->image()->size().height, 60);
}

TEST_F(EditProfileTest, AFailedUploadKeepsTheOldAvatar)
{
    tapThrough("头像");
    auto imageView = driver.findAs<ui::ImageView>("#imageView");
    ASSERT_TRUE(imageView && imageView->image());
    // This is a shared pointer. The check at 1084 compares it to the object, so the view must keep
    // the very same image and not a copy.
    const auto before = imageView->image();
    const std::vector<std::pair<const char*, devserver::Reply>> failures {
        { "refused", { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" } },
        { "server down", { 500, "text/plain", "down" } },
    };
    for (const auto& [name, reply] : failures) {
        SCOPED_TRACE(name);
        server().setReply("upload/modifyHead", reply);
        tapThrough("更换");
        driver.tapActionSheetButton("本地相册");
        driver.advance(0.5);
        driver.pick(picture);
        driver.settle();
        EXPECT_EQ(hudMessage(), "failure: 上传失败");
        EXPECT_EQ(imageView->image(), before);
        // A failed upload leaves both the model and the stored copy on the server's /img/head.png.
        EXPECT_EQ(AppDelegate::shared()->userModel->headpic, server().url() + "/img/head.png");
        EXPECT_EQ(VDUserModel::restoreFromUserDefaults()->headpic, server().url() + "/img/head.png");
        driver.advance(5);
    }
}

TEST(HeadImageBounds, FollowThePicturesProportionsAndNeverDivideByZero)
{
    auto tall = ui::Image::fromRGBA(10, 20, std::vector<uint8_t>(10 * 20 * 4, 255));
    auto wide = ui::Image::fromRGBA(40, 10, std::vector<uint8_t>(40 * 10 * 4, 255));
    // The width is always 375 − 10 = 365. A tall 10 × 20 image gives 365 × 2 = 730, and a wide 40
    // × 10 image gives 365 / 4 = 91.25.
    EXPECT_EQ(VDHeadImageViewController::boundsForImage(tall.get(), 375).height(), 730);
    EXPECT_EQ(VDHeadImageViewController::boundsForImage(wide.get(), 375).height(), 91.25);
    auto placeholder = ui::Image::placeholder("x");
    auto empty = ui::Image::fromRGBA(0, 10, {});
    // A null image, a placeholder and an image of zero width all still get a width of 365 and a
    // height that is not NaN.
    for (const ui::Image* none : std::vector<const ui::Image*> { nullptr, placeholder.get(), empty.get() }) {
        auto bounds = VDHeadImageViewController::boundsForImage(none, 375);
        EXPECT_EQ(bounds.width(), 365);
        EXPECT_FALSE(std::isnan(bounds.height()));
    }
}
