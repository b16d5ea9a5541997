/*
 * Tests for the record editor screen, which shows the same application record as the form but
 * saves it through a "保存" bar button instead of applying. Save is enabled only while the fields
 * are valid and differ from the stored record. A save sends every field to
 * platform/modifyAnchorInfo, and only an accepted answer copies the values into infoModel and
 * disables the button again. The editor also opens the photo screens, the ID card sample and a
 * video recorder.
 */
#include "SignedInFixture.h"

#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDChooseTypeTableViewCell.h"
#include "platforms/VDIDCardDemoViewController.h"
#include "platforms/VDIDCardPicViewController.h"
#include "platforms/VDLifePicViewController.h"
#include "platforms/VDSubmitInfoViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace {

class SubmitInfoTest : public SignedInTest {
protected:
    std::shared_ptr<VDSubmitInfoViewController> openEditor() { return open(std::make_shared<VDSubmitInfoViewController>()); }
    std::shared_ptr<ui::TextField> field(const std::string& id) { return driver.findAs<ui::TextField>("#" + id); }
    void retype(const std::string& id, const std::string& text) { driver.retype("#" + id, text); }
    // The save button is the top screen's right bar button item, so it reads null while another
    // screen is on top.
    std::shared_ptr<ui::BarButtonItem> saveItem() { return driver.top()->navigationItem()->rightBarButtonItem(); }
    bool saveEnabled() { return saveItem() && saveItem()->enabled; }
    void tapSave()
    {
        driver.tap("保存");
        settle();
    }
};

}

TEST_F(SubmitInfoTest, TheStoredRecordShowsWithSaveDisabledUntilSomethingChanges)
{
    auto screen = openEditor();
    EXPECT_EQ(screen->title(), "申请资料");
    EXPECT_EQ(lastParams("user/getApplyInfo")["uId"], uid);
    EXPECT_EQ(saveItem()->title, "保存");
    EXPECT_EQ(field("nameTF")->text(), "张小薇");
    EXPECT_FALSE(saveEnabled());
    // The editor has no "提交申请" button: it only saves and never applies.
    EXPECT_FALSE(driver.sees("提交申请"));

    retype("phoneTF", "13900139000");
    EXPECT_TRUE(saveEnabled());
    retype("phoneTF", "13800138000");
    // Save compares the fields against the stored record, so typing the stored phone back disables
    // it again.
    EXPECT_FALSE(saveEnabled()) << "back to the stored value";
}

TEST_F(SubmitInfoTest, SaveRule)
{
    openEditor();
    struct Case {
        const char* field;
        std::string text;
        bool enabled;
    };
    // Unlike on the application form, one contact character is enough here. A 17-digit ID fails,
    // while 17 digits plus X passes.
    const Case cases[] = {
        { "nameTF", "李四", true },
        { "nameTF", " . .", false },        // only spaces and dots
        { "nameTF", "", false },
        { "phoneTF", "1390013900", false },  // 10 digits
        { "IDNumTF", "11010119900101123", false },
        { "IDNumTF", "11010119900101123X", true },
        { "otherTF", "", false },
        { "otherTF", "9", true },           // one character is enough here
    };
    for (const auto& c : cases) {
        auto before = field(c.field)->text();
        retype(c.field, c.text);
        EXPECT_EQ(saveEnabled(), c.enabled) << c.field << " \"" << c.text << "\"";
        // Restoring the old text must disable save again, which shows each case is judged against
        // the stored record.
        retype(c.field, before);
        EXPECT_FALSE(saveEnabled()) << c.field << " restored";
    }
}

TEST_F(SubmitInfoTest, AnotherContactTypeNeedsAContactBeforeSaving)
{
    openEditor();
    driver.tap("#button2");
    settle();
    EXPECT_EQ(field("otherTF")->text(), "") << "the stored contact is a QQ number";
    EXPECT_FALSE(saveEnabled());
    driver.type(field("otherTF"), "wx_mei");
    EXPECT_TRUE(saveEnabled());
}

TEST_F(SubmitInfoTest, ASaveSendsEachValueEscapedAndTheRecordTakesIt)
{
    auto screen = openEditor();
    retype("nameTF", "张 小&薇=1");
    retype("otherTF", "qq#100");
    ASSERT_TRUE(saveEnabled());
    tapSave();
    ASSERT_EQ(server().requestsTo("platform/modifyAnchorInfo").size(), 1u);
    auto params = lastParams("platform/modifyAnchorInfo");
    EXPECT_EQ(params["uId"], uid);
    EXPECT_EQ(params["name"], "张 小&薇=1");
    EXPECT_EQ(params["contact"], "qq#100");
    EXPECT_EQ(params["phone"], "13800138000");
    EXPECT_EQ(params["cardId"], "110101199001011234");
    EXPECT_EQ(params["type"], "1");
    EXPECT_TRUE(server().requestsTo("platform/modifyAnchorInfo").back().tokenValid);
    // No "&1" in the raw query shows that the "&" inside the name was escaped and did not split
    // off a new parameter.
    EXPECT_EQ(server().requestsTo("platform/modifyAnchorInfo").back().rawQuery.find("&1"), std::string::npos);
    EXPECT_EQ(hudMessage(), "success: 保存成功");
    EXPECT_EQ(screen->infoModel->trueName, "张 小&薇=1");
    EXPECT_EQ(screen->infoModel->otherContact, "qq#100");
    EXPECT_FALSE(saveEnabled()) << "the record now equals the fields";
    EXPECT_TRUE(server().requestsTo("platform/ApplyPlatform").empty());
}

TEST_F(SubmitInfoTest, ARefusedOrFailedSaveChangesNothingAndCanBeTriedAgain)
{
    auto screen = openEditor();
    retype("nameTF", "李四");
    const devserver::Reply replies[] = {
        { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" },
        { 500, "text/plain", "down" },
    };
    for (const auto& reply : replies) {
        outside::ProgressHUD::reset();
        server().setReply("platform/modifyAnchorInfo", reply);
        tapSave();
        EXPECT_EQ(hudMessage(), "") << reply.body;
        EXPECT_EQ(screen->infoModel->trueName, "张小薇") << reply.body;
        EXPECT_TRUE(saveEnabled()) << reply.body;
    }
    EXPECT_EQ(server().requestsTo("platform/modifyAnchorInfo").size(), 2u);
}

TEST_F(SubmitInfoTest, ASecondTapWhileTheSaveIsOutSendsNothing)
{
    struct Case {
        const char* name;
        devserver::Reply reply;
        bool savedAfter;
    };
    const Case cases[] = {
        { "accepted", { 200, "application/json", R"({"errorcode":"00000:ok","result":{}})" }, true },
        { "refused", { 200, "application/json", R"({"errorcode":"00000:failed","result":{}})" }, false },
        { "failed", { 500, "text/plain", "down" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = openEditor();
        server().setReply("platform/modifyAnchorInfo", c.reply);
        server().clearRequests();
        retype("phoneTF", "13900139000");
        // Holds the save request so that the second tap happens while it is still out.
        driver.hold("platform/modifyAnchorInfo");
        driver.tap("保存");
        driver.settle();
        EXPECT_FALSE(saveEnabled()) << "one save at a time";
        // The second tap meets a disabled item: nothing takes it.
        EXPECT_THROW(driver.tap("保存"), vt::DriverError);
        driver.settle();
        EXPECT_EQ(server().requestsTo("platform/modifyAnchorInfo").size(), 1u);
        driver.release("platform/modifyAnchorInfo");
        settle();
        EXPECT_EQ(server().requestsTo("platform/modifyAnchorInfo").size(), 1u);
        // Only the accepted case copies the new phone into the record. After that, save is
        // disabled because the record and the fields agree.
        EXPECT_EQ(screen->infoModel->phone == "13900139000", c.savedAfter);
        // Saved: nothing left to save; not saved: the host can try again.
        EXPECT_EQ(saveEnabled(), !c.savedAfter);
        driver.back();
        settle();
    }
}

TEST_F(SubmitInfoTest, SavingOfflineSaysSoAndSendsNothing)
{
    openEditor();
    retype("nameTF", "李四");
    vt::AppHarness::setNetwork("none");
    driver.settle();
    tapSave();
    // Offline, the save shows exactly one toast and sends nothing.
    EXPECT_EQ(driver.toasts(), (std::vector<std::string> { "无可用网络，请检查后重试" }));
    EXPECT_TRUE(server().requestsTo("platform/modifyAnchorInfo").empty());
}

TEST_F(SubmitInfoTest, ANewApplicantCanFillInAndSave)
{
    // Code 10008 yields an empty record, so any valid filling counts as a change.
    server().setReplyJson("user/getApplyInfo", codeReply("10008"));
    openEditor();
    EXPECT_EQ(field("nameTF")->text(), "");
    EXPECT_FALSE(saveEnabled());
    driver.type(field("nameTF"), "王五");
    driver.type(field("phoneTF"), "13700137000");
    driver.type(field("IDNumTF"), "110101199001011234");
    driver.type(field("otherTF"), "5566");
    EXPECT_TRUE(saveEnabled());
    tapSave();
    EXPECT_EQ(lastParams("platform/modifyAnchorInfo")["name"], "王五");
    EXPECT_FALSE(saveEnabled());
}

TEST_F(SubmitInfoTest, AnUploadedPhotoOpensItsScreenAndTheSampleItsOwn)
{
    auto screen = openEditor();
    driver.tap("#IDCardButton");
    settle();
    auto photo = std::dynamic_pointer_cast<VDIDCardPicViewController>(driver.top());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->applyInfoVC.lock(), screen);
    driver.back();
    settle();

    driver.tap("#lifePic1Button");
    settle();
    auto life = std::dynamic_pointer_cast<VDLifePicViewController>(driver.top());
    ASSERT_TRUE(life);
    // The first life photo's screen is opened with num 1.
    EXPECT_EQ(life->num, 1);
    driver.back();
    settle();

    // The second life photo is not uploaded yet: the photo sheet instead.
    driver.tap("#lifePic2Button");
    settle();
    EXPECT_EQ(driver.topClass(), "VDSubmitInfoViewController");
    ASSERT_EQ(driver.alerts().size(), 1u);
    EXPECT_EQ(driver.alerts()[0].title, "请选择");
    driver.tapActionSheetButton("取消");
    settle();

    driver.tap("示例");
    settle();
    EXPECT_EQ(driver.topClass(), "VDIDCardDemoViewController");
}

TEST_F(SubmitInfoTest, TheApplicationVideoRecordsUpToItsOwnLimit)
{
    auto screen = openEditor();
    // Calls the video button handler directly, then chooses recording from its sheet.
    screen->uploadVideoButtonClick();
    driver.tapActionSheetButton("视频录制");
    driver.advance(0.5);
    auto picker = ui::ImagePicker::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ui::ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->videoMaximumDuration, 237);
    picker->dismissViewController(false);
}
