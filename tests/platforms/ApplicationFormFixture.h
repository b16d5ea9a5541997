#pragma once

#include "PlatformsFixture.h"

#include "platforms/VDApplySuccessViewController.h"
#include "platforms/VDSubmitApplyInfoViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

// The host opened platform 1 (not applied yet) from the home tab and tapped "立即申请": the
// application form is on screen with the stored record loaded.
class ApplicationFormTest : public PlatformsTest {
protected:
    void SetUp() override
    {
        PlatformsTest::SetUp();
        openForm();
    }
    void openForm()
    {
        driver.tap("#platform-1");
        driver.settle();
        driver.advance(0.5);
        ASSERT_EQ(driver.topClass(), "VDPlatformInfoViewController");
        driver.tap("立即申请");
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        ASSERT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    }
    std::shared_ptr<VDSubmitApplyInfoViewController> form()
    {
        return std::dynamic_pointer_cast<VDSubmitApplyInfoViewController>(driver.top());
    }
    // Lets a picked video be exported and its upload sent (a second of clock at most), then the
    // reply be handled.
    void letThePickedVideoGoUp()
    {
        for (int i = 0; i < 20 && server().requestsTo("upload/uploadVideo").empty(); ++i) {
            driver.settle();
            driver.advance(0.1);
        }
        driver.settle();
        driver.advance(0.5);
    }
    std::shared_ptr<ui::TextField> field(const std::string& id) { return driver.findAs<ui::TextField>("#" + id); }
    std::shared_ptr<ui::Button> button(const std::string& id) { return driver.findAs<ui::Button>("#" + id); }
    void retype(const std::string& id, const std::string& text) { driver.retype("#" + id, text); }
    // Picks `file` from the album for the photo button `id`.
    void uploadPhoto(const std::string& id, const std::string& file)
    {
        driver.tap("#" + id);
        driver.advance(0.5);
        driver.tapActionSheetButton("本地相册");
        driver.advance(0.5);
        driver.pick(file);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
        driver.advance(0.5);
    }
    bool submitEnabled()
    {
        auto submit = form()->submitButton();
        return submit->isEnabled();
    }
    // Every photo uploaded: the one the stored record lacks is added.
    void completePhotos() { uploadPhoto("lifePic2Button", pngFile(30, 40)); }
};
