/*
 * Tests the photo screens for the hand-held ID card, the live poster and the life photos, which
 * are reached from the application edit screen, and the size rule they use to lay out their
 * picture. The PhotoScreensTest fixture signs in through SignedInTest and opens
 * VDSubmitInfoViewController as the editor. It then taps a photo row to push that photo's screen
 * and drives a replacement through 更换, an action sheet and the picker; the upload's result lands
 * in the editor's infoModel. Test pictures are written to a scratch folder named by process id and
 * fixture address, which is deleted after each test.
 */
#include "SignedInFixture.h"

#include "platforms/VDApplicationPicViewController.h"
#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDIDCardPicViewController.h"
#include "platforms/VDLifePicViewController.h"
#include "platforms/VDLivePosterPicViewController.h"
#include "platforms/VDSubmitInfoViewController.h"

#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class PhotoScreensTest : public SignedInTest {
protected:
    void TearDown() override
    {
        // The base teardown runs first; the scratch folder goes last, and a removal error is
        // caught in ec rather than thrown.
        SignedInTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    // The edit screen with the stored record, then the photo screen of `id` opened from it.
    std::shared_ptr<VDApplicationPicViewController> openPhoto(const std::string& id)
    {
        // Kept in the fixture so tests can read the editor's infoModel after the photo screen has
        // written to it.
        editor = open(std::make_shared<VDSubmitInfoViewController>());
        driver.tap("#" + id);
        settle();
        // The tapped row pushes the photo screen, so the top of the stack is taken as that screen;
        // a different class yields null and prints what is on top instead.
        auto screen = std::dynamic_pointer_cast<VDApplicationPicViewController>(driver.top());
        EXPECT_TRUE(screen) << driver.topClass();
        return screen;
    }
    // Picks `file` for the photo on screen through "更换" and the album, and lets the upload end.
    void replaceWith(const std::string& file, const std::string& source = "本地相册")
    {
        // 更换 brings up an action sheet; source picks its button (本地相册 for the album, 拍照 for the
        // camera), then the picker returns file.
        driver.tap("更换");
        driver.advance(0.5);
        driver.tapActionSheetButton(source);
        driver.advance(0.5);
        driver.pick(file);
        settle();
        // Settles twice, so the upload and everything its reply starts have ended before the test
        // reads the result.
        settle();
    }
    std::string pngFile(int w, int h)
    {
        std::filesystem::create_directories(scratch);
        // An all-255 RGBA buffer, so every pixel is white and opaque; w * h * 4 bytes, computed in
        // size_t.
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
        auto bytes = ui::Image::fromRGBA(w, h, std::move(rgba))->pngData();
        // Named by size, so two pictures of the same size share one path and the later write
        // replaces the earlier file.
        auto path = scratch / ("photo-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::shared_ptr<ui::ImageView> photoView() { return driver.findAs<ui::ImageView>("#imageView"); }

    std::shared_ptr<VDSubmitInfoViewController> editor;
    // The pid and the fixture's address keep the folders of concurrent runs and successive tests
    // apart.
    std::filesystem::path scratch = std::filesystem::temp_directory_path()
        / ("vardly-photos-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
};

}

TEST(PhotoFitTest, PicturesFillTheWidthOrTheHeightUnderTheBar)
{
    struct Case {
        ui::Size picture, screen, fitted;
    };
    // The cases fit into a space 10 points narrower and 74 shorter than the screen (310 x 494 on
    // 320 x 568). 300 x 400 is relatively wider than that space, so the width wins: 310 x 413.3.
    // 100 x 300 is narrower, so the height wins: 164.7 x 494. 310 x 504 also hits the height
    // first: 303.85 x 494.
    const Case cases[] = {
        { { 300, 400 }, { 320, 568 }, { 310, 310 * 4.0 / 3 } },          // 3 : 4 on a 4-inch screen
        { { 100, 300 }, { 320, 568 }, { 494.0 / 3, 494 } },              // 1 : 3
        { { 800, 400 }, { 375, 667 }, { 365, 182.5 } },
        { { 310, 504 }, { 320, 568 }, { 310 * 494.0 / 504, 494 } },      // exactly the space's shape
    };
    for (const auto& c : cases) {
        // fitSize returns an optional size; it holds a value whenever the picture has area.
        auto fitted = VDApplicationPicViewController::fitSize(c.picture, c.screen);
        ASSERT_TRUE(fitted);
        EXPECT_NEAR(fitted->width, c.fitted.width, 1e-9) << c.picture.width << "x" << c.picture.height;
        EXPECT_NEAR(fitted->height, c.fitted.height, 1e-9) << c.picture.width << "x" << c.picture.height;
    }
    // No picture yet, or one without area: nothing to fit, never a NaN.
    for (ui::Size empty : { ui::Size { 0, 0 }, ui::Size { 0, 400 }, ui::Size { 300, 0 } })
        EXPECT_FALSE(VDApplicationPicViewController::fitSize(empty, { 320, 568 }));
}

TEST_F(PhotoScreensTest, EachPhotoScreenShowsItsPhotoFitted)
{
    struct Case {
        const char* button;
        const char* screenClass;
        const char* title;
    };
    const Case cases[] = {
        { "IDCardButton", "VDIDCardPicViewController", "手持身份证" },
        { "posterButton", "VDLivePosterPicViewController", "直播海报" },
        { "lifePic1Button", "VDLifePicViewController", "生活照" },
    };
    const ui::Rect bounds = ui::Screen::main().bounds();
    for (const auto& c : cases) {
        // Each round opens a fresh editor and one photo screen, then goes back twice to leave the
        // stack as it was.
        auto screen = openPhoto(c.button);
        ASSERT_TRUE(screen) << c.button;
        EXPECT_EQ(driver.topClass(), c.screenClass);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_TRUE(driver.sees("更换"));
        auto view = photoView();
        ASSERT_TRUE(view && view->image()) << c.button;
        // The picture is centred horizontally and 32 points below the screen's centre, the middle
        // of the space under the bar.
        EXPECT_EQ(view->center(), ui::Point(bounds.width() / 2, bounds.height() / 2 + 32));
        // The fixtures are 300 x 400, relatively wider than the space under the bar of a
        // 375 x 667 screen: as wide as it allows.
        EXPECT_NEAR(view->bounds().width(), bounds.width() - 10, 1e-9) << c.button;
        // On 375 x 667 the space is 365 x 593; 300 x 400 is width-bound, so the height is 365 * 4
        // / 3 ≈ 486.7.
        EXPECT_NEAR(view->bounds().height(), (bounds.width() - 10) * 4 / 3, 1e-9) << c.button;
        driver.back();
        settle();
        driver.back();
        settle();
    }
}

TEST_F(PhotoScreensTest, APictureThatArrivesLaterLaysTheScreenOutThen)
{
    // Nothing in the loader's memory: the picture comes over the network after the screen is up.
    outside::ImageLoader::shared().clearMemory();
    // Cleared before the editor opens, and again after, so nothing the editor's own loading cached
    // can serve the photo screen.
    outside::ImageLoader::shared().clearDisk();
    editor = open(std::make_shared<VDSubmitInfoViewController>());
    outside::ImageLoader::shared().clearMemory();
    outside::ImageLoader::shared().clearDisk();
    // Deliberately not settled, so the screen is inspected before the picture's request has been
    // answered.
    driver.tap("#posterButton");
    auto screen = std::dynamic_pointer_cast<VDApplicationPicViewController>(driver.top());
    ASSERT_TRUE(screen);
    auto view = std::dynamic_pointer_cast<ui::ImageView>(screen->view()->viewWithAccessibilityIdentifier("imageView"));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->image()) << "the picture is still on its way";
    // With no image, fitSize has nothing to give, and the view's bounds must still be finite
    // numbers.
    EXPECT_TRUE(std::isfinite(view->bounds().width()) && std::isfinite(view->bounds().height()));
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_NEAR(view->bounds().width(), ui::Screen::main().bounds().width() - 10, 1e-9);
}

TEST_F(PhotoScreensTest, ReplacingThePosterStoresItInTheEditorsRecordAndShowsIt)
{
    auto screen = openPhoto("posterButton");
    ASSERT_TRUE(screen);
    const auto before = editor->infoModel->posterImage;
    // 800 x 400 on 375 x 667 is width-bound: 365 x 182.5.
    replaceWith(pngFile(800, 400));

    // Exactly one upload, carrying the signed-in uid and the file in the livefile field.
    auto uploads = server().requestsTo("upload/uploadLiveImage");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields["uid"], uid);
    ASSERT_EQ(uploads[0].uploads.size(), 1u);
    EXPECT_EQ(uploads[0].uploads[0].field, "livefile");
    EXPECT_NE(editor->infoModel->posterImage, before);
    // The stored address changes to one the development server serves under /files/.
    EXPECT_NE(editor->infoModel->posterImage.value_or("").find("/files/"), std::string::npos);

    // The picture that went out shows at once, fitted to the width; the centre stays.
    const ui::Rect bounds = ui::Screen::main().bounds();
    EXPECT_NEAR(photoView()->bounds().width(), bounds.width() - 10, 1e-9);
    EXPECT_NEAR(photoView()->bounds().height(), (bounds.width() - 10) / 2, 1e-9);
    EXPECT_EQ(photoView()->center(), ui::Point(bounds.width() / 2, bounds.height() / 2 + 32));
    // An album pick leaves the screen with nothing to save; the camera case below expects the
    // opposite.
    EXPECT_FALSE(screen->isNeedSave());
    EXPECT_TRUE(ui::PhotoAlbum::savedImages().empty()) << "an album photo is not saved again";
}

TEST_F(PhotoScreensTest, TheSecondLifePhotoSendsIndexTwo)
{
    editor = open(std::make_shared<VDSubmitInfoViewController>());
    // The second slot is given the first photo's address so the life screen has a picture to show.
    editor->infoModel->lifeImage2 = editor->infoModel->lifeImage1;
    auto life = std::make_shared<VDLifePicViewController>();
    // num selects the slot; 2 must reach the upload as index "2" and leave lifeImage1 untouched.
    life->num = 2;
    life->applyInfoVC = editor;
    open(life);
    const auto first = editor->infoModel->lifeImage1;
    replaceWith(pngFile(30, 40), "拍照");
    auto uploads = server().requestsTo("upload/uploadLifeImage");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields["index"], "2");
    EXPECT_NE(editor->infoModel->lifeImage2, first);
    EXPECT_EQ(editor->infoModel->lifeImage1, first);
    EXPECT_TRUE(life->isNeedSave());
    // A 拍照 pick is saved to the album exactly once.
    EXPECT_EQ(ui::PhotoAlbum::savedImages().size(), 1u) << "a camera photo goes to the album";
}

TEST_F(PhotoScreensTest, ARefusedOrFailedUploadKeepsTheOldPhoto)
{
    auto screen = openPhoto("IDCardButton");
    ASSERT_TRUE(screen);
    const auto before = editor->infoModel->cardIdImage;
    const auto shown = photoView()->image();
    // One reply is well formed but not ok and carries an image address anyway; the other is a
    // server error. Both must count as failure.
    const devserver::Reply replies[] = {
        { 200, "application/json", R"({"errorcode":"00000:failed","cardIdImage":"http://x/y.png"})" },
        { 500, "text/plain", "down" },
    };
    for (const auto& reply : replies) {
        // The HUD is reset each round, so the message checked comes from this round's upload.
        outside::ProgressHUD::reset();
        server().setReply("upload/uploadIDCard", reply);
        replaceWith(pngFile(30, 40));
        EXPECT_EQ(hudMessage(), "failure: 上传失败") << reply.body;
        EXPECT_EQ(editor->infoModel->cardIdImage, before) << reply.body;
        // The same image object as before, not just an equal one, is still shown.
        EXPECT_EQ(photoView()->image(), shown) << reply.body;
    }
}

TEST_F(PhotoScreensTest, BackOnTheEditorTheRowShowsTheNewPhoto)
{
    openPhoto("IDCardButton");
    replaceWith(pngFile(30, 40));
    const std::string url = editor->infoModel->cardIdImage.value_or("");
    driver.back();
    settle();
    EXPECT_EQ(driver.topClass(), "VDSubmitInfoViewController");
    auto button = driver.findAs<ui::Button>("#IDCardButton");
    ASSERT_TRUE(button);
    // The row's button is selected once its photo counts as uploaded.
    EXPECT_TRUE(button->isSelected());
    // The new address is already in the loader's memory, so the editor's row can show it without a
    // request.
    EXPECT_EQ(outside::ImageLoader::shared().imageFromMemory(url) != nullptr, true);
}
