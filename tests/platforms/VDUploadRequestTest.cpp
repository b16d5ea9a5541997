/*
 * Tests for the upload helpers. scaledSize and uploadImageScaling fit a picture to the screen
 * before sending, and uploadApplicationPhoto posts one of the four application photos as a form
 * upload. storePhotoReply copies the returned address into the matching record member, but only
 * for an accepted reply. uploadVideo streams a video file with a thumbnail, and uploadHeadImage
 * sends an avatar unscaled. Callers pass a success and a failure callback into a shared Outcome
 * and settle the driver before reading it. The photo chooser tests cover its sheet, the picker it
 * opens and how long it keeps itself alive.
 */
#include "PlatformsFixture.h"

#include "platforms/VDApplyInfoModel.h"
#include "platforms/VDPhotoChooser.h"
#include "platforms/VDUploadRequest.h"

#include "platform/ui/ImagePicker.h"
#include "platform/ui/PickedImage.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// The eight-byte PNG file signature. It shows that uploads carry PNG data whatever content type
// they declare.
const std::vector<uint8_t> pngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

bool startsWithPng(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= 8 && std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

std::shared_ptr<ui::Image> picture(int w, int h)
{
    // An opaque white RGBA picture, four bytes per pixel, so w x h x 4 bytes.
    return ui::Image::fromRGBA(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
}

}

TEST(UploadImageScalingTest, WiderPhotosGetTwoAndAHalfScreenWidthsOthersTwoScreenHeights)
{
    struct Case {
        ui::Size picture, screen, expected;
    };
    // The rule compares shapes. A picture wider in proportion than the screen gets 2.5 screen
    // widths: 3000 x 4000 on 320 x 568 (0.75 against 0.56) becomes 800 wide and 800 x 4000 / 3000
    // = 1066.67 high. Any other picture gets two screen heights: 1000 x 3000 becomes 1136 high and
    // 1136 / 3 = 378.67 wide. A zero-width picture gives 0 x 0.
    const Case cases[] = {
        { { 3000, 4000 }, { 320, 568 }, { 800, 1066.6667 } },
        { { 1000, 3000 }, { 320, 568 }, { 378.6667, 1136 } },
        // Exactly the screen's proportions take the second rule.
        { { 640, 1136 }, { 320, 568 }, { 640, 1136 } },
        { { 375, 667 }, { 375, 667 }, { 750, 1334 } },
        { { 4000, 3000 }, { 375, 667 }, { 937.5, 703.125 } },
        { { 0, 3000 }, { 375, 667 }, { 0, 0 } },
    };
    for (const auto& c : cases) {
        ui::Size size = VDUploadRequest::scaledSize(c.picture, c.screen);
        EXPECT_NEAR(size.width, c.expected.width, 1e-3) << c.picture.width << "x" << c.picture.height;
        EXPECT_NEAR(size.height, c.expected.height, 1e-3) << c.picture.width << "x" << c.picture.height;
    }
    // Video thumbnails take factor 2 for both shapes.
    ui::Size thumb = VDUploadRequest::scaledSize({ 4000, 3000 }, { 375, 667 }, 2);
    EXPECT_DOUBLE_EQ(thumb.width, 750);
    EXPECT_DOUBLE_EQ(thumb.height, 562.5);
}

TEST(UploadImageScalingTest, TheRedrawnPictureHasTheWholePixelsOfTheScaledSize)
{
    ASSERT_EQ(ui::Screen::main().bounds().width(), 375);
    auto scaled = VDUploadRequest::uploadImageScaling(picture(300, 400));
    ASSERT_TRUE(scaled);
    // 300 x 400 scales to 937.5 x 1250, and the redrawn picture has 938 x 1250 whole pixels. A
    // placeholder image or null yields no picture.
    EXPECT_EQ(scaled->pixelWidth(), 938);
    EXPECT_EQ(scaled->pixelHeight(), 1250);
    EXPECT_FALSE(VDUploadRequest::uploadImageScaling(ui::Image::placeholder("x")));
    EXPECT_FALSE(VDUploadRequest::uploadImageScaling(nullptr));
}

class VDUploadRequestTest : public PlatformsTest {
protected:
    struct Outcome {
        bool done = false;
        fnd::Value reply;
        std::optional<http::Error> error;
    };
    // Both callbacks share one Outcome, so after settling the test can tell which one ran and with
    // what. Either one marks it done.
    std::shared_ptr<Outcome> expectOutcome(VDUploadRequest::Success& success, VDUploadRequest::Failure& failure)
    {
        auto outcome = std::make_shared<Outcome>();
        success = [outcome](const fnd::Value& reply) {
            outcome->done = true;
            outcome->reply = reply;
        };
        failure = [outcome](const http::Error& error) {
            outcome->done = true;
            outcome->error = error;
        };
        return outcome;
    }
};

TEST_F(VDUploadRequestTest, EachPhotoGoesWithItsFieldFileNameAndDeclaredTypeAsPng)
{
    struct Case {
        ApplicationPhoto photo;
        const char* path;
        const char* field;
        const char* filename;
        const char* index;
        const char* member;
    };
    const Case cases[] = {
        { ApplicationPhoto::IDCard, "upload/uploadIDCard", "cardfile", "IDCardImg", nullptr, "cardIdImage" },
        { ApplicationPhoto::LivePoster, "upload/uploadLiveImage", "livefile", "livePostImage", nullptr, "posterImage" },
        { ApplicationPhoto::LifeImage1, "upload/uploadLifeImage", "lifefile", "lifeImage", "1", "lifeImage1" },
        { ApplicationPhoto::LifeImage2, "upload/uploadLifeImage", "lifefile", "lifeImage", "2", "lifeImage2" },
    };
    auto scaled = VDUploadRequest::uploadImageScaling(picture(100, 400));
    ASSERT_TRUE(scaled);
    for (const auto& c : cases) {
        server().clearRequests();
        VDUploadRequest::Success success;
        VDUploadRequest::Failure failure;
        auto outcome = expectOutcome(success, failure);
        // The same scaled PNG data goes to each endpoint. Only the path, field, file name and
        // index differ.
        VDUploadRequest::uploadApplicationPhoto(c.photo, scaled->pngData(), success, failure);
        driver.settle();
        ASSERT_TRUE(outcome->done) << c.path;
        ASSERT_FALSE(outcome->error) << c.path << ": " << outcome->error->message;

        auto requests = server().requestsTo(c.path);
        ASSERT_EQ(requests.size(), 1u) << c.path;
        const auto& request = requests[0];
        EXPECT_EQ(request.method, "POST");
        // These uploads carry no token, so the request has no query string at all.
        EXPECT_EQ(request.rawQuery, "") << "no token, no query";
        EXPECT_EQ(request.fields.at("uid"), "10086");
        if (c.index) {
            EXPECT_EQ(request.fields.at("index"), c.index);
        } else {
            EXPECT_EQ(request.fields.count("index"), 0u);
        }
        ASSERT_EQ(request.uploads.size(), 1u);
        const auto& upload = request.uploads[0];
        EXPECT_EQ(upload.field, c.field);
        EXPECT_EQ(upload.filename, c.filename);
        EXPECT_EQ(upload.contentType, "image/jpg") << "PNG data under the type the server expects";
        auto bytes = readFile(upload.storedPath);
        EXPECT_TRUE(startsWithPng(bytes)) << c.path;
        auto received = ui::Image::fromData(bytes);
        ASSERT_TRUE(received);
        // 100 x 400 is narrower than 375 x 667: two screen heights high.
        EXPECT_EQ(received->pixelWidth(), 334);
        EXPECT_EQ(received->pixelHeight(), 1334);

        VDApplyInfoModel model;
        // Storing the fake server's own reply must give the matching member an address that counts
        // as uploaded.
        EXPECT_TRUE(VDUploadRequest::storePhotoReply(outcome->reply, c.photo, model));
        EXPECT_TRUE(VDApplyInfoModel::isUploaded(*model.stringPropertyForKey(c.member))) << c.member;
    }
}

TEST_F(VDUploadRequestTest, RepliesLandInTheirMemberOnlyWhenAccepted)
{
    struct Case {
        const char* reply;
        ApplicationPhoto photo;
        bool stored;
        const char* lifeImage1;
        const char* lifeImage2;
        const char* cardIdImage;
    };
    // Only an accepted reply with the address at its top level is stored, and only into the member
    // of the given photo. A refusal, an address nested in result, or a reply that is not an object
    // leaves all three members as they were.
    const Case cases[] = {
        // The second life photo's reply lands in lifeImage2; a lifeImage1 beside it is ignored.
        { R"({"errorcode":"00000:ok","lifeImage1":"http://h/one.png","lifeImage2":"http://h/two.png"})", ApplicationPhoto::LifeImage2,
          true, "old1", "http://h/two.png", "oldcard" },
        { R"({"errorcode":"00000:ok","lifeImage1":"http://h/one.png"})", ApplicationPhoto::LifeImage1, true, "http://h/one.png",
          "old2", "oldcard" },
        { R"({"errorcode":"10001","cardIdImage":"http://h/c.png"})", ApplicationPhoto::IDCard, false, "old1", "old2", "oldcard" },
        { R"({"errorcode":"00000:ok","result":{"cardIdImage":"http://h/c.png"}})", ApplicationPhoto::IDCard, false, "old1", "old2",
          "oldcard" },
        { R"([1,2])", ApplicationPhoto::IDCard, false, "old1", "old2", "oldcard" },
    };
    for (const auto& c : cases) {
        VDApplyInfoModel model;
        model.lifeImage1 = "old1";
        model.lifeImage2 = "old2";
        model.cardIdImage = "oldcard";
        EXPECT_EQ(VDUploadRequest::storePhotoReply(fnd::Value::parse(c.reply), c.photo, model), c.stored) << c.reply;
        EXPECT_EQ(model.lifeImage1, c.lifeImage1) << c.reply;
        EXPECT_EQ(model.lifeImage2, c.lifeImage2) << c.reply;
        EXPECT_EQ(model.cardIdImage, c.cardIdImage) << c.reply;
    }
}

TEST_F(VDUploadRequestTest, AVideoStreamsFromDiskByteForByteWithItsThumbnail)
{
    std::filesystem::create_directories(scratch);
    auto video = scratch / "clip.mp4";
    // A little over 3 MiB of bytes following (i * 131) % 251, so a skipped, repeated or reordered
    // chunk breaks the byte-for-byte comparison.
    std::vector<uint8_t> bytes(3 * 1024 * 1024 + 17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 131) % 251);
    std::ofstream(video, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    struct Case {
        std::optional<std::string> actId;
        const char* path;
    };
    // With an activity id the video goes to UploadActivyVideo with an actId field. Without one it
    // goes to uploadVideo and no actId is sent.
    const Case cases[] = { { "12", "upload/UploadActivyVideo" }, { std::nullopt, "upload/uploadVideo" } };
    for (const auto& c : cases) {
        VDUploadRequest::Success success;
        VDUploadRequest::Failure failure;
        auto outcome = expectOutcome(success, failure);
        VDUploadRequest::uploadVideo(video.string(), picture(400, 300), c.actId, success, failure);
        driver.settle();
        ASSERT_TRUE(outcome->done && !outcome->error) << c.path;
        auto requests = server().requestsTo(c.path);
        ASSERT_EQ(requests.size(), 1u) << c.path;
        EXPECT_EQ(requests[0].fields.at("uid"), "10086");
        EXPECT_EQ(requests[0].fields.count("actId"), c.actId ? 1u : 0u);
        if (c.actId) {
            EXPECT_EQ(requests[0].fields.at("actId"), "12");
        }
        ASSERT_EQ(requests[0].uploads.size(), 2u);
        const auto& file = requests[0].uploads[0];
        EXPECT_EQ(file.field, "videofile");
        EXPECT_EQ(file.filename, "mp4");
        EXPECT_EQ(file.contentType, "mp4");
        auto stored = readFile(file.storedPath);
        EXPECT_TRUE(std::equal(stored.begin(), stored.end(), bytes.begin(), bytes.end())) << "byte for byte";
        const auto& thumb = requests[0].uploads[1];
        EXPECT_EQ(thumb.field, "imagefile");
        EXPECT_EQ(thumb.filename, "videoimage");
        EXPECT_EQ(thumb.contentType, "image/jpg");
        auto thumbnail = ui::Image::fromData(readFile(thumb.storedPath));
        ASSERT_TRUE(thumbnail) << "PNG data";
        // 400 x 300 is wider than the screen: two screen widths wide for a thumbnail.
        EXPECT_EQ(thumbnail->pixelWidth(), 750);
        // The scaled 562.5 rows become 563 whole pixels.
        EXPECT_EQ(thumbnail->pixelHeight(), 563);
    }
}

TEST_F(VDUploadRequestTest, AMissingVideoFileFailsAndTheAvatarGoesAsPickedPng)
{
    VDUploadRequest::Success success;
    VDUploadRequest::Failure failure;
    auto outcome = expectOutcome(success, failure);
    // The file does not exist, so the failure callback runs and no request succeeds.
    VDUploadRequest::uploadVideo((scratch / "none.mp4").string(), picture(4, 3), "1", success, failure);
    driver.settle();
    EXPECT_TRUE(outcome->done);
    EXPECT_TRUE(outcome->error);

    outcome = expectOutcome(success, failure);
    VDUploadRequest::uploadHeadImage(picture(50, 40)->pngData(), success, failure);
    driver.settle();
    ASSERT_TRUE(outcome->done && !outcome->error);
    auto requests = server().requestsTo("upload/modifyHead");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].uploads.size(), 1u);
    EXPECT_EQ(requests[0].uploads[0].field, "headfile");
    EXPECT_EQ(requests[0].uploads[0].filename, "headImg");
    // The avatar declares image/png and keeps its 50-pixel width.
    EXPECT_EQ(requests[0].uploads[0].contentType, "image/png");
    auto head = ui::Image::fromData(readFile(requests[0].uploads[0].storedPath));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->pixelWidth(), 50) << "the avatar is not scaled";
}

TEST_F(VDUploadRequestTest, WithoutASignedInUserNothingGoesOut)
{
    auto user = AppDelegate::shared()->userModel;
    AppDelegate::shared()->userModel = nullptr;
    VDUploadRequest::Success success;
    VDUploadRequest::Failure failure;
    auto outcome = expectOutcome(success, failure);
    VDUploadRequest::uploadApplicationPhoto(ApplicationPhoto::IDCard, picture(10, 10)->pngData(), success, failure);
    // Without a user the upload fails before any request is made. The failure still waits for a
    // later turn, so callers see the same order as for a real request.
    EXPECT_FALSE(outcome->done) << "the failure comes on a later turn, like a request's";
    driver.settle();
    EXPECT_TRUE(outcome->done && outcome->error);
    EXPECT_TRUE(server().requestsTo("upload/uploadIDCard").empty());
    AppDelegate::shared()->userModel = user;
}

TEST_F(VDUploadRequestTest, ThePhotoChooserHandsOverThePictureAsTaken)
{
    struct Case {
        const char* choice;
        bool camera;
        bool savedToAlbum;
    };
    const Case cases[] = { { "拍照", true, true }, { "本地相册", false, false } };
    const std::string file = pngFile(40, 30);
    for (const auto& c : cases) {
        ui::PhotoAlbum::reset();
        auto chooser = std::make_shared<VDPhotoChooser>();
        std::shared_ptr<const ui::PickedImage> picked;
        chooser->onPicked = [&picked](std::shared_ptr<const ui::PickedImage> image) { picked = std::move(image); };
        chooser->show(driver.top());
        std::weak_ptr<VDPhotoChooser> weak = chooser;
        // Dropping the only outside reference checks that the chooser keeps itself alive while its
        // sheet and picker are up, and lets go once a picture is handed over.
        chooser.reset();
        auto sheets = driver.alerts();
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].title, "请选择");
        EXPECT_EQ(sheets[0].buttons, (std::vector<std::string> { "拍照", "本地相册", "取消" }));
        driver.tapActionSheetButton(c.choice);
        driver.advance(0.5);
        auto picker = ui::ImagePicker::current();
        ASSERT_TRUE(picker) << c.choice;
        EXPECT_EQ(picker->sourceType == ui::ImagePickerSourceType::Camera, c.camera);
        EXPECT_FALSE(picker->allowsEditing) << "an edit would not be uploaded";
        driver.pick(file);
        driver.advance(0.5);
        ASSERT_TRUE(picked) << c.choice;
        EXPECT_EQ(picked->size().width, 40);
        // Only a camera shot is saved to the album. An album pick is handed on without being saved
        // again.
        EXPECT_EQ(ui::PhotoAlbum::savedImages().size(), c.savedToAlbum ? 1u : 0u);
        EXPECT_FALSE(ui::ImagePicker::current()) << "the picker went away";
        EXPECT_TRUE(weak.expired()) << "nothing keeps the chooser once done";
    }

    // Cancelling the sheet picks nothing.
    auto chooser = std::make_shared<VDPhotoChooser>();
    bool called = false;
    chooser->onPicked = [&called](std::shared_ptr<const ui::PickedImage>) { called = true; };
    chooser->show(driver.top());
    // Cancelling the sheet opens no picker and never calls onPicked.
    driver.tapActionSheetButton("取消");
    driver.advance(0.5);
    EXPECT_FALSE(ui::ImagePicker::current());
    EXPECT_FALSE(called);
}
