/*
 * Widget-level tests of the application form screen, driven through a fixture that opens it over a
 * fake server. The server's stored record belongs to user 10086 for platform "1". The tests cover
 * loading and showing the record, photo uploads and their failures, field filters and length
 * hints, and when the submit button lights up. They also cover the two-step submit: a changed
 * record is first saved through platform/modifyAnchorInfo, then the application goes to
 * platform/ApplyPlatform. Each answer leads to its own alert, HUD or toast, and a successful
 * application raises the personal tab's badge by one.
 */
#include "ApplicationFormFixture.h"

#include "platforms/VDIDCardPicViewController.h"

#include "common/ColorAddition.h"
#include "platforms/VDChooseTypeTableViewCell.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace {

std::shared_ptr<ui::TabBarItem> personalTab()
{
    // Reads the fourth tab of the root tab bar controller, whose badge holds the unread count. It
    // returns null when the root is not a tab bar controller.
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(AppDelegate::shared()->window->rootViewController());
    return tabs ? tabs->viewControllers()[3]->tabBarItem() : nullptr;
}

}

TEST_F(ApplicationFormTest, ShowsTheStoredRecordAndItsPhotos)
{
    EXPECT_EQ(form()->title(), "申请资料");
    EXPECT_EQ(form()->platformID, "1");
    EXPECT_EQ(form()->platformName, "桔灯直播");
    // Opening the form sends exactly one load request, carrying the signed-in user's id as uId.
    auto load = server().requestsTo("user/getApplyInfo");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].params.at("uId"), "10086");
    EXPECT_EQ(field("nameTF")->text(), "张小薇");
    EXPECT_EQ(field("phoneTF")->text(), "13800138000");
    EXPECT_EQ(field("IDNumTF")->text(), "110101199001011234");
    EXPECT_EQ(field("otherTF")->text(), "123456789");
    EXPECT_EQ(field("otherTF")->placeholder(), "请输入您的QQ号码");
    EXPECT_TRUE(driver.sees("完善信息"));
    EXPECT_TRUE(driver.sees("请选择联系方式"));
    EXPECT_TRUE(button("IDCardButton")->isSelected());
    EXPECT_TRUE(button("posterButton")->isSelected());
    EXPECT_TRUE(button("lifePic1Button")->isSelected());
    EXPECT_FALSE(button("lifePic2Button")->isSelected()) << "the stored second life photo is empty";
    // With the second life photo missing, the button stays disabled and grey "cccccc". The next
    // test shows it turning "f14b83" once all four photos are uploaded.
    EXPECT_FALSE(submitEnabled());
    EXPECT_EQ(form()->submitButton()->backgroundColor(), colorWithHexString("cccccc"));
    EXPECT_EQ(form()->submitButton()->currentTitle(), "提交申请");
}

TEST_F(ApplicationFormTest, TheMissingPhotoUploadsAndTheButtonLightsUp)
{
    // A 300 x 400 picture is wider in proportion than the 375-point screen, so it is scaled to 2.5
    // screen widths: 937.5 x 1250, sent as 938 x 1250 pixels.
    uploadPhoto("lifePic2Button", pngFile(300, 400));
    auto uploads = server().requestsTo("upload/uploadLifeImage");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("index"), "2");
    EXPECT_EQ(uploads[0].fields.at("uid"), "10086");
    ASSERT_EQ(uploads[0].uploads.size(), 1u);
    auto received = ui::Image::fromData(readFile(uploads[0].uploads[0].storedPath));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->pixelWidth(), 938);
    EXPECT_EQ(received->pixelHeight(), 1250);
    EXPECT_TRUE(button("lifePic2Button")->isSelected());
    EXPECT_TRUE(VDApplyInfoModel::isUploaded(form()->infoModel->lifeImage2));
    EXPECT_TRUE(ui::PhotoAlbum::savedImages().empty()) << "an album photo is not saved again";
    EXPECT_TRUE(submitEnabled());
    EXPECT_EQ(form()->submitButton()->backgroundColor(), colorWithHexString("f14b83"));
    EXPECT_FALSE(driver.hud().shown);
}

TEST_F(ApplicationFormTest, ARefusedOrFailedUploadLeavesThePhotoAsItWas)
{
    // Three ways an upload can fail to count: an accepted reply whose address is too short, a
    // refusing error code, and a server error.
    const devserver::Reply replies[] = {
        // Accepted, but with an address too short to count as an upload.
        { 200, "application/json", R"({"errorcode":"00000:ok","lifeImage2":"x"})", 0 },
        { 200, "application/json", R"({"errorcode":"10001","lifeImage2":"http://x/y.png"})", 0 },
        { 500, "text/html", "down", 0 },
    };
    for (const auto& reply : replies) {
        server().setReply("upload/uploadLifeImage", reply);
        uploadPhoto("lifePic2Button", pngFile(30, 40));
        EXPECT_EQ(hudMessage(), "failure: 上传失败") << reply.body;
        EXPECT_FALSE(button("lifePic2Button")->isSelected()) << reply.body;
        EXPECT_FALSE(VDApplyInfoModel::isUploaded(form()->infoModel->lifeImage2));
        EXPECT_FALSE(submitEnabled()) << reply.body;
        EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner is gone";
        // Lets the failure HUD go away before the next tap.
        driver.advance(3);
        // The photo is still missing: a tap offers to pick one, not the photo's own screen.
        driver.tap("#lifePic2Button");
        driver.advance(0.5);
        EXPECT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController") << reply.body;
        EXPECT_FALSE(driver.alerts().empty()) << "the photo sheet: " << reply.body;
        // Closed as the host closes it, so the chooser waiting on the sheet lets go.
        driver.tapActionSheetButton("取消");
    }
}

TEST_F(ApplicationFormTest, TheSampleButtonOpensTheIDCardSample)
{
    driver.tap("示例");
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDIDCardDemoViewController");
}

TEST_F(ApplicationFormTest, AnUploadedPhotoIsReplacedOnItsOwnScreen)
{
    auto opener = form();
    driver.tap("#IDCardButton");
    driver.settle();
    driver.advance(0.5);
    auto photo = std::dynamic_pointer_cast<VDIDCardPicViewController>(driver.top());
    ASSERT_TRUE(photo) << driver.topClass();
    // The photo screen opened from this form keeps a weak link back to it as submitInfoVC. It
    // leaves applyInfoVC empty, which is the link the editor screen fills instead.
    EXPECT_EQ(photo->submitInfoVC.lock(), opener);
    EXPECT_TRUE(photo->applyInfoVC.expired());
    driver.tap("更换");
    driver.advance(0.5);
    ASSERT_FALSE(driver.alerts().empty());
    driver.tapActionSheetButton("拍照");
    driver.advance(0.5);
    driver.pick(pngFile(40, 30));
    driver.settle();
    driver.advance(0.5);
    auto uploads = server().requestsTo("upload/uploadIDCard");
    ASSERT_EQ(uploads.size(), 1u);
    // The camera path also saves the shot to the album, unlike the album pick in the upload test
    // above.
    EXPECT_EQ(ui::PhotoAlbum::savedImages().size(), 1u) << "a camera photo goes to the album too";
    const std::string url = photo->model()->cardIdImage.value_or("");
    EXPECT_NE(url.find("/files/"), std::string::npos);

    // Back on the form, the row shows the new photo from the form's own record.
    driver.back();
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    // The new address reaches the form's own record, not only the photo screen's model, so the row
    // still shows the photo as uploaded after going back.
    EXPECT_EQ(opener->infoModel->cardIdImage, url);
    EXPECT_TRUE(driver.findAs<ui::Button>("#IDCardButton")->isSelected());
}

TEST_F(ApplicationFormTest, FiltersAndHints)
{
    struct Case {
        const char* field;
        std::string typed;
        std::string kept;
        bool stillEditing;
        const char* phoneHint;
        const char* idHint;
    };
    // Each case types one string into a field, then checks the filtered text, whether editing goes
    // on, and the unit hint beside each number field. Spaces and dots are dropped, and a trailing
    // X is allowed in the ID. Input past 18 ID digits or 11 phone digits is cut and ends editing,
    // while a short number shows "18位" or "11位".
    const Case cases[] = {
        { "IDNumTF", "1101 0119.9001 0112.34", "110101199001011234", true, "", "" },
        { "IDNumTF", "11010119900101123", "11010119900101123", true, "", "18位" },
        { "IDNumTF", "1101011990010112345", "110101199001011234", false, "", "" },
        { "IDNumTF", "11010119900101123X", "11010119900101123X", true, "", "" },
        { "phoneTF", "1380013800", "1380013800", true, "11位", "" },
        { "phoneTF", "138001380001", "13800138000", false, "", "" },
    };
    // Walks up the superviews from the field to the enclosing text field cell and reads its unit
    // label. "?" means no such cell was found.
    auto unit = [this](const char* id) {
        for (auto view = field(id)->superview(); view; view = view->superview())
            if (auto cell = std::dynamic_pointer_cast<VDATextFieldTableViewCell>(view->shared_from_this()))
                return cell->unitLabel->text();
        return std::string("?");
    };
    for (const auto& c : cases) {
        retype(c.field, c.typed);
        EXPECT_EQ(field(c.field)->text(), c.kept) << c.typed;
        EXPECT_EQ(field(c.field)->isFirstResponder(), c.stillEditing) << c.typed;
        EXPECT_EQ(unit("phoneTF"), c.phoneHint) << c.typed;
        EXPECT_EQ(unit("IDNumTF"), c.idHint) << c.typed;
    }
    // Pasting 13 digits keeps the first 11 and ends editing.
    retype("phoneTF", "");
    field("phoneTF")->userPasteText("1380013800099");
    EXPECT_EQ(field("phoneTF")->text(), "13800138000");
    EXPECT_FALSE(field("phoneTF")->isFirstResponder());
}

TEST_F(ApplicationFormTest, TheButtonIsLitExactlyWhenATapWouldSend)
{
    // The photos gate the button as well as the fields, so they are completed first to let each
    // case turn on the field alone.
    completePhotos();
    ASSERT_TRUE(submitEnabled());
    struct Case {
        const char* field;
        std::string text;
        bool enabled;
    };
    // The name must hold something besides spaces and dots, and the contact at least two
    // characters. The phone needs 11 digits and the ID 18.
    const Case cases[] = {
        { "nameTF", " . .", false },   // only spaces and dots
        { "nameTF", "", false },
        { "nameTF", "张 小.薇", true },
        { "otherTF", "1", false },     // a one-character contact
        { "otherTF", "12", true },
        { "phoneTF", "1380013800", false },
        { "phoneTF", "13800138000", true },
        { "IDNumTF", "1101011990", false },
        { "IDNumTF", "110101199001011234", true },
    };
    for (const auto& c : cases) {
        retype(c.field, c.text);
        EXPECT_EQ(submitEnabled(), c.enabled) << c.field << " \"" << c.text << "\"";
    }
    // A grey button cannot be tapped into sending anything.
    retype("nameTF", " . ");
    server().clearRequests();
    // A tap on the disabled button may do nothing or be refused by the driver. Either passes, as
    // long as no save or application request goes out.
    try {
        driver.tap("#submitButton");
    } catch (const vt::DriverError&) {
        // A stricter driver refuses a tap that nothing takes.
    }
    driver.settle();
    EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty());
    EXPECT_TRUE(server().requestsTo("platform/modifyAnchorInfo").empty());
}

TEST_F(ApplicationFormTest, ContactTypeSwitchesEmptyAndRestoreTheStoredContact)
{
    // button2 switches the contact type, and its empty field disables submit. Going back to
    // button1 brings back the stored QQ number.
    driver.tap("#button2");
    EXPECT_EQ(field("otherTF")->text(), "");
    EXPECT_EQ(field("otherTF")->placeholder(), "请输入您的微信号码");
    EXPECT_FALSE(submitEnabled());
    driver.tap("#button1");
    EXPECT_EQ(field("otherTF")->text(), "123456789");
}

TEST_F(ApplicationFormTest, AnUnchangedRecordOnlyApplies)
{
    completePhotos();
    // No badge counts as 0.
    personalTab()->setBadgeValue(std::nullopt);
    server().clearRequests();
    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    // The fields still match the stored record, so no save request comes before the application.
    EXPECT_TRUE(server().requestsTo("platform/modifyAnchorInfo").empty());
    auto apply = server().requestsTo("platform/ApplyPlatform");
    ASSERT_EQ(apply.size(), 1u);
    EXPECT_EQ(apply[0].params.at("uId"), "10086");
    EXPECT_EQ(apply[0].params.at("platId"), "1");
    auto success = std::dynamic_pointer_cast<VDApplySuccessViewController>(driver.top());
    ASSERT_TRUE(success);
    EXPECT_EQ(success->platformName, "桔灯直播");
    EXPECT_EQ(personalTab()->badgeValue(), "1");
}

TEST_F(ApplicationFormTest, AnUnreadCountWrittenWithAFractionIsRaisedFromItsValue)
{
    // The unread count arrives written as "5.0". Reloading shows "5", and a successful application
    // then shows "6".
    server().setReplyJson("user/getMemberChange",
                          { { "errorcode", "00000:ok" }, { "result", { { "noReadNum", "5.0" }, { "wallet", "1" } } } });
    fnd::NotificationCenter::defaultCenter().post("needToReload");
    driver.settle();
    ASSERT_EQ(personalTab()->badgeValue(), "5");
    completePhotos();
    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    ASSERT_EQ(driver.topClass(), "VDApplySuccessViewController");
    EXPECT_EQ(personalTab()->badgeValue(), "6");
}

TEST_F(ApplicationFormTest, AChangedRecordIsSavedWithEveryValueEscapedThenApplied)
{
    completePhotos();
    personalTab()->setBadgeValue("2");
    // The typed name holds "&uId=1#%" and the contact holds "=" and "&". Each reaches the server
    // as one whole value, and uId stays 10086.
    retype("nameTF", "张&uId=1#%");
    driver.tap("#button2");
    retype("otherTF", "wx=id&x");
    server().clearRequests();
    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    auto save = server().requestsTo("platform/modifyAnchorInfo");
    ASSERT_EQ(save.size(), 1u);
    // The save goes out with a valid token.
    EXPECT_TRUE(save[0].tokenValid);
    EXPECT_EQ(save[0].params.at("uId"), "10086") << "a typed \"&uId=\" cannot change the user";
    EXPECT_EQ(save[0].params.at("name"), "张&uId=1#%");
    EXPECT_EQ(save[0].params.at("phone"), "13800138000");
    EXPECT_EQ(save[0].params.at("cardId"), "110101199001011234");
    EXPECT_EQ(save[0].params.at("type"), "2");
    EXPECT_EQ(save[0].params.at("contact"), "wx=id&x");
    EXPECT_EQ(server().requestsTo("platform/ApplyPlatform").size(), 1u);
    EXPECT_EQ(driver.topClass(), "VDApplySuccessViewController");
    EXPECT_EQ(personalTab()->badgeValue(), "3");
}

TEST_F(ApplicationFormTest, EveryAnswerOfTheSaveAndTheApplication)
{
    struct Case {
        const char* name;
        const char* path;
        devserver::Reply reply;
        bool changeFirst;
        std::string alert;
        std::string message;
    };
    // In each case one endpoint answers, and the form stays open with an alert written as "title /
    // message / button", a HUD or toast message, or neither. Errorcode 10013 with result 0 means
    // the platform limit, while 10013 with another result is an ordinary refusal.
    const Case cases[] = {
        { "accepted, other result", "platform/ApplyPlatform", { 200, "application/json", R"({"errorcode":"00000:ok","result":"2"})", 0 }, false, "", "" },
        { "too many", "platform/ApplyPlatform", { 200, "application/json", R"({"errorcode":"10013","result":0})", 0 }, false,
          "提示！ / 您申请的平台个数已超出限制 / 知道了", "" },
        { "refused", "platform/ApplyPlatform", { 200, "application/json", R"({"errorcode":"10013","result":"x"})", 0 }, false, "", "failure: 申请失败" },
        { "failed", "platform/ApplyPlatform", { 500, "text/html", "down", 0 }, false, "", "failure: 申请失败" },
        { "save refused", "platform/modifyAnchorInfo", { 200, "application/json", R"({"errorcode":"10001"})", 0 }, true,
          "提示！ / 信息保存失败，请重试 / 知道了！", "" },
        { "save failed", "platform/modifyAnchorInfo", { 500, "text/html", "down", 0 }, true, "", "toast: 请求失败，请稍后重试" },
    };
    completePhotos();
    for (const auto& c : cases) {
        server().clearReplies();
        server().setReply(c.path, c.reply);
        // Retyping the stored name keeps the record unchanged, so only the application is sent.
        // "李四" changes it, so the save runs first.
        retype("nameTF", c.changeFirst ? "李四" : "张小薇");
        // Lets the previous case's HUD pass before the next tap.
        driver.advance(3);
        driver.tap("#submitButton");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        EXPECT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController") << c.name;
        EXPECT_EQ(takeAlert(), c.alert) << c.name;
        std::string shown = hudMessage();
        if (!driver.toasts().empty())
            shown = "toast: " + driver.toasts().back();
        if (!c.message.empty()) {
            EXPECT_EQ(shown, c.message) << c.name;
        }
        // Every outcome brings the button back and removes the blocking spinner, so another try is
        // possible.
        EXPECT_TRUE(submitEnabled()) << c.name << ": the button is usable again";
        EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty()) << c.name << ": the spinner is gone";
        if (c.changeFirst && std::string(c.path) == "platform/modifyAnchorInfo") {
            EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty()) << c.name << ": no application without the save";
        }
        server().clearRequests();
    }
}

TEST_F(ApplicationFormTest, OfflineTheSaveAndTheApplicationSayWhyAndSendNothing)
{
    completePhotos();
    vt::AppHarness::setNetwork("none");
    driver.settle();
    server().clearRequests();
    driver.tap("#submitButton");
    driver.settle();
    // An unchanged record goes straight to the application step, which reports the missing network
    // in an alert. A changed one stops at the save with a toast instead.
    EXPECT_EQ(takeAlert(), "温馨提示！ / 暂无可用网络，请检查后重试！ / 知道了");
    retype("nameTF", "李四");
    driver.tap("#submitButton");
    driver.settle();
    ASSERT_FALSE(driver.toasts().empty());
    EXPECT_EQ(driver.toasts().back(), "暂无网络，请检查后再试");
    EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty());
    EXPECT_TRUE(server().requestsTo("platform/modifyAnchorInfo").empty());
}

class NewApplicantTest : public ApplicationFormTest {
protected:
    void prepare() override
    {
        // Code 10008 with an empty result is the load reply for a user with no stored record.
        server().setReply("user/getApplyInfo", { 200, "application/json", R"({"errorcode":"10008","result":[]})", 0 });
    }
};

TEST_F(NewApplicantTest, ANewApplicantStartsWithEmptyFieldsQQAndAGreyButton)
{
    for (const char* id : { "nameTF", "phoneTF", "IDNumTF", "otherTF" })
        EXPECT_EQ(field(id)->text(), "") << id;
    EXPECT_EQ(field("otherTF")->placeholder(), "请输入您的QQ号码");
    EXPECT_FALSE(button("IDCardButton")->isSelected());
    EXPECT_FALSE(submitEnabled());

    retype("nameTF", "王五");
    retype("phoneTF", "13900139000");
    retype("IDNumTF", "110101199001011234");
    retype("otherTF", "55667788");
    EXPECT_FALSE(submitEnabled()) << "photos missing";
    // Each photo uploads on its own, and submit lights only once all four photos and the fields
    // are in place.
    uploadPhoto("IDCardButton", pngFile(20, 20));
    uploadPhoto("posterButton", pngFile(20, 20));
    uploadPhoto("lifePic1Button", pngFile(20, 20));
    EXPECT_FALSE(submitEnabled());
    uploadPhoto("lifePic2Button", pngFile(20, 20));
    EXPECT_TRUE(submitEnabled());
    EXPECT_EQ(server().requestsTo("upload/uploadLifeImage").size(), 2u);
    auto first = server().requestsTo("upload/uploadLifeImage")[0];
    EXPECT_EQ(first.fields.at("index"), "1");
    EXPECT_TRUE(VDApplyInfoModel::isUploaded(form()->infoModel->lifeImage1));

    driver.tap("#submitButton");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
    // Without a stored record the fields always count as changed, so the save runs before the
    // application.
    EXPECT_EQ(server().requestsTo("platform/modifyAnchorInfo").size(), 1u) << "an absent record always differs";
    EXPECT_EQ(driver.topClass(), "VDApplySuccessViewController");
}

// Parameterised over the load replies that must count as failures: a refusing code and a server
// error.
class FormLoadFailureTest : public PlatformsTest, public ::testing::WithParamInterface<devserver::Reply> { };

TEST_P(FormLoadFailureTest, AFailedLoadSaysSoAndBuildsNothing)
{
    server().setReply("user/getApplyInfo", GetParam());
    // Reaches the form through the app's own navigation, opening platform 1 from the list and
    // tapping "立即申请".
    driver.tap("#platform-1");
    driver.settle();
    driver.advance(0.5);
    driver.tap("立即申请");
    driver.settle();
    driver.advance(0.2);
    driver.settle();
    EXPECT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    EXPECT_EQ(hudMessage(), "failure: 加载失败");
    // After a failed load no field is built, so nothing can be filled in or submitted.
    EXPECT_FALSE(driver.find("#nameTF"));
}

INSTANTIATE_TEST_SUITE_P(, FormLoadFailureTest,
                         ::testing::Values(devserver::Reply { 200, "application/json", R"({"errorcode":"10001"})", 0 },
                                           devserver::Reply { 500, "text/html", "down", 0 }));
