// A photo picked from the album, on every screen that uploads one: decoded off the main thread
// under the spinner, at the size its upload sends, within one picture's memory budget, or refused
// with a message and nothing sent.

#include "SignedInFixture.h"

#include "personal/VDHeadImageViewController.h"
#include "personal/VDSettingUserBasicInfoViewController.h"
#include "platforms/VDSubmitInfoViewController.h"
#include "support/HandMadePictures.h"
#include "support/HeldPool.h"
#include "support/PictureFixtures.h"
#include "support/ProcessMemory.h"
#include "support/TestPicture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/MainThreadPixelWork.h"
#include "platform/ui/PickedImage.h"
#include "platforms/VDPickedPhoto.h"
#include "platforms/VDSubmitApplyInfoViewController.h"
#include "platforms/VDUploadRequest.h"

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

const std::filesystem::path& fixtures()
{
    static const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("vardly-picked-" + std::to_string(::getpid()));
    return folder;
}

// The photos, written once: making an 8192 × 8192 picture takes seconds.
std::string photo(const std::string& name, const std::function<std::vector<uint8_t>()>& make)
{
    const auto path = fixtures() / name;
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(fixtures());
        const auto bytes = make();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return path.string();
}

std::string largeJpeg() { return photo("large.jpg", [] { return vt::jpegPicture(8192, 8192, 3); }); }

class PickedPhotoTest : public SignedInTest {
protected:
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove_all(fixtures(), ignored);
    }

    // The screens that upload a photo, each up to its picker on the album.
    struct Route {
        const char* name;
        const char* path;
        // The side an 8192 × 8192 photo is sent at: the application photos at what the upload's
        // scaling makes of it on a 375 × 667 screen, the avatar at the editing picker's square.
        int side;
        std::function<void(PickedPhotoTest&)> reach;
    };
    static std::vector<Route> routes()
    {
        auto fromEditor = [](const char* button) {
            return [button](PickedPhotoTest& test) {
                test.open(std::make_shared<VDSubmitInfoViewController>());
                test.tapAndSettle(std::string("#") + button);
                if (test.driver.topClass() != "VDSubmitInfoViewController")
                    test.tapAndSettle("更换");
                test.chooseAlbum();
            };
        };
        return {
            { "avatar", "upload/modifyHead", 750,
              [](PickedPhotoTest& test) {
                  test.open(std::make_shared<VDHeadImageViewController>());
                  test.tapAndSettle("更换");
                  test.chooseAlbum();
              } },
            { "application photo", "upload/uploadLifeImage", 938, fromEditor("lifePic2Button") },
            { "ID photo", "upload/uploadIDCard", 938, fromEditor("IDCardButton") },
            { "poster", "upload/uploadLiveImage", 938, fromEditor("posterButton") },
        };
    }
    // The first profile, up to the picker: its upload is silent and covers nothing.
    static void reachFirstProfile(PickedPhotoTest& test)
    {
        test.open(std::make_shared<VDSettingUserBasicInfoViewController>());
        test.tapAndSettle("#setImageButton");
        test.chooseAlbum();
    }
    // The application form's poster, up to its picker.
    static void reachTheForm(PickedPhotoTest& test)
    {
        auto form = std::make_shared<VDSubmitApplyInfoViewController>();
        form->platformID = "1";
        form->platformName = "桔灯直播";
        test.open(form);
        test.tapAndSettle("#posterButton");
        if (test.driver.topClass() != "VDSubmitApplyInfoViewController")
            test.tapAndSettle("更换");
        test.chooseAlbum();
    }
    void chooseAlbum()
    {
        driver.tapActionSheetButton("本地相册");
        driver.advance(0.5);
        ASSERT_TRUE(ui::ImagePicker::current());
    }
    void backToTheTab()
    {
        navigation()->popToRootViewController(false);
        driver.advance(5);
        settle();
    }
    // The size of the one picture sent to `path`, or nothing.
    std::optional<std::pair<int, int>> sentSize(const std::string& path)
    {
        auto requests = server().requestsTo(path);
        if (requests.size() != 1 || requests[0].uploads.size() != 1)
            return std::nullopt;
        auto sent = ui::Image::fromData(readTestFile(requests[0].uploads[0].storedPath));
        if (!sent)
            return std::nullopt;
        return std::make_pair(sent->pixelWidth(), sent->pixelHeight());
    }
};

}

TEST_F(PickedPhotoTest, APhotoIsDecodedOffTheMainThreadWithinItsBudgetOrRefused)
{
    struct Photo {
        const char* name;
        std::string file;
        // Empty: the photo goes up.
        std::string refusal;
    };
    const Photo photos[] = {
        { "JPEG 8192 x 8192", largeJpeg(), "" },
        { "progressive JPEG 8192 x 8192", photo("progressive.jpg", [] { return vt::progressiveJpeg(8192, 8192, 3, 9); }),
          "照片过大，请选择其他照片" },
        { "interlaced PNG 8192 x 8192", photo("interlaced.png", [] { return vt::interlacedPng(8192, 8192); }),
          "照片过大，请选择其他照片" },
        { "JPEG cut in half", photo("cut.jpg", [] {
              auto bytes = vt::jpegPicture(300, 200);
              bytes.resize(bytes.size() / 2);
              return bytes;
          }),
          "照片无法读取，请选择其他照片" },
    };
    const long budgetKb = long(outside::ImageLoader::pictureBudget >> 10);
    for (const auto& route : routes()) {
        for (const auto& picked : photos) {
            SCOPED_TRACE(std::string(route.name) + ", " + picked.name);
            route.reach(*this);
            server().clearRequests();
            vt::resetPeakMemory();
            const long before = vt::statusKb("VmRSS:");
            {
                HeldPool pool;
                driver.pick(picked.file);
                bool turned = false;
                fnd::RunLoop::main().after(0.5, [&turned] { turned = true; });
                driver.advance(1);
                EXPECT_TRUE(turned) << "the main loop turns while the photo decodes";
                EXPECT_FALSE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner shows while it decodes";
                EXPECT_TRUE(server().requestsTo(route.path).empty()) << "nothing goes out before it is decoded";
            }
            settle();
            const long peak = vt::statusKb("VmHWM:") - before;
            EXPECT_LT(peak, budgetKb) << "the pick took " << peak / 1024 << " MB";
            if (picked.refusal.empty()) {
                EXPECT_EQ(sentSize(route.path), std::make_pair(route.side, route.side));
            } else {
                EXPECT_EQ(hudMessage(), "failure: " + picked.refusal);
                EXPECT_TRUE(server().requestsTo(route.path).empty());
            }
            EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty()) << "the spinner went";
            backToTheTab();
        }
    }
}

// The host picks again while the first photo still decodes: only the second one goes up, however
// the two decodes end.
TEST_F(PickedPhotoTest, TheLatestPickWins)
{
    const std::string second = writeTestPicture(std::filesystem::path(harness.dataDir()) / "second.png", 20, 30, 10);
    reachFirstProfile(*this);
    {
        HeldPool pool;
        driver.pick(largeJpeg());
        driver.advance(0.5);
        driver.tap("#setImageButton");
        driver.advance(0.5);
        chooseAlbum();
        driver.pick(second);
        driver.advance(0.5);
    }
    settle();
    EXPECT_EQ(sentSize("upload/modifyHead"), std::make_pair(20, 30));
    EXPECT_EQ(hudMessage(), "");
}

// The screen goes while its photo decodes: nothing is sent, nothing said, and nothing stays
// covered.
TEST_F(PickedPhotoTest, APhotoDecodedAfterItsScreenWentIsDropped)
{
    struct Case {
        const char* name;
        const char* path;
        std::function<void(PickedPhotoTest&)> reach;
    };
    // The first profile hides the navigation bar, which the photo screen's "更换" is on: it comes
    // last.
    const Case cases[] = {
        { "ID photo", "upload/uploadIDCard", routes()[2].reach },
        { "first profile", "upload/modifyHead", &PickedPhotoTest::reachFirstProfile },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.reach(*this);
        server().clearRequests();
        {
            HeldPool pool;
            driver.pick(largeJpeg());
            driver.advance(0.5);
            navigation()->popToRootViewController(false);
            driver.advance(0.5);
        }
        settle();
        EXPECT_TRUE(server().requestsTo(c.path).empty());
        EXPECT_EQ(hudMessage(), "");
        EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
        backToTheTab();
    }
}

// From the pick to the upload's answer, on every screen a photo comes in by, no picture is
// scaled or encoded on the main thread: the photo is decoded, brought to the upload's size and
// encoded on the pool, and the main thread only sends it and shows it. What goes up is what went up
// when the main thread did the scaling and the encoding, byte for byte.
TEST_F(PickedPhotoTest, NoPictureIsScaledOrEncodedOnTheMainThreadAndTheSameBytesGoUp)
{
    struct Photo {
        const char* name;
        std::string file;
    };
    // A picture with see-through parts, as a screenshot or a sticker may be.
    auto seeThrough = [](int width, int height) {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (size_t i = 0; i < rgba.size() / 4; ++i) {
            const auto x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            rgba[i * 4 + 0] = static_cast<uint8_t>(x * 7);
            rgba[i * 4 + 1] = static_cast<uint8_t>(y * 3);
            rgba[i * 4 + 2] = static_cast<uint8_t>(x + y);
            rgba[i * 4 + 3] = static_cast<uint8_t>(x < width / 2 ? 255 : (x * 11 + y) % 256);
        }
        return ui::Image::fromRGBA(width, height, std::move(rgba))->pngData();
    };
    const Photo photos[] = {
        { "JPEG 8192 x 8192", largeJpeg() },
        { "JPEG 2400 x 1200, wider than the screen", photo("wide.jpg", [] { return vt::jpegPicture(2400, 1200, 5); }) },
        { "PNG 300 x 400, smaller than it is sent", photo("small.png", [] { return vt::pngPicture(300, 400, 2); }) },
        { "PNG 1000 x 3000 with see-through parts", photo("see-through.png", [&] { return seeThrough(1000, 3000); }) },
    };
    // What went up before, when the main thread scaled the decoded picture and encoded it: the
    // application photos at the upload's scaling, the avatar as the editing picker hands it over.
    const size_t budget = outside::ImageLoader::pictureBudget;
    auto before = [budget](const std::string& file, bool avatar) {
        if (avatar) {
            auto picked = ui::PickedImage::fromFile(file, ui::ImagePicker::editedSide());
            return picked->decode(0, 0, budget).image->pngData();
        }
        auto picked = ui::PickedImage::fromFile(file);
        const ui::Size size = VDPickedPhoto::uploadPixels(picked->size());
        auto decoded = picked->decode(static_cast<int>(std::ceil(size.width - 1e-6)),
                                      static_cast<int>(std::ceil(size.height - 1e-6)), budget);
        return VDUploadRequest::uploadImageScaling(decoded.image)->pngData();
    };
    struct Door {
        const char* name;
        const char* path;
        std::function<void(PickedPhotoTest&)> reach;
    };
    std::vector<Door> doors;
    for (const auto& route : routes())
        doors.push_back({ route.name, route.path, route.reach });
    doors.push_back({ "application form", "upload/uploadLiveImage", &PickedPhotoTest::reachTheForm });
    doors.push_back({ "first profile", "upload/modifyHead", &PickedPhotoTest::reachFirstProfile });

    std::map<std::pair<std::string, bool>, std::vector<uint8_t>> sentBefore;
    for (const auto& door : doors) {
        const bool avatar = std::string(door.path) == "upload/modifyHead";
        for (const auto& picked : photos) {
            SCOPED_TRACE(std::string(door.name) + ", " + picked.name);
            auto& expected = sentBefore[{ picked.file, avatar }];
            if (expected.empty())
                expected = before(picked.file, avatar);
            door.reach(*this);
            server().clearRequests();
            const uint64_t onTheMainThread = ui::MainThreadPixelWork::count();
            driver.pick(picked.file);
            driver.settle();
            EXPECT_EQ(ui::MainThreadPixelWork::count() - onTheMainThread, 0u) << "pictures scaled or encoded on the main thread";
            auto requests = server().requestsTo(door.path);
            ASSERT_EQ(requests.size(), 1u);
            ASSERT_EQ(requests[0].uploads.size(), 1u);
            EXPECT_TRUE(readTestFile(requests[0].uploads[0].storedPath) == expected) << "the bytes that go up";
            settle();
            backToTheTab();
        }
    }
}
