#include "ApplicationFormFixture.h"

#include "support/TestVideo.h"

#include "common/ExportedVideoFile.h"

#include "platform/foundation/DateFormatter.h"

#include <fstream>
#include <iterator>

#include "platform/ui/ImagePicker.h"

// The application video has no control on the form; the form still carries the whole way.
TEST_F(ApplicationFormTest, TheApplicationVideoIsExportedAndStreamedUp)
{
    std::filesystem::create_directories(scratch);
    const std::string video = (scratch / "clip.mp4").string();
    ASSERT_TRUE(testvideo::write(video, 64, 48, 10, 10));
    server().clearRequests();
    auto screen = form();
    ASSERT_TRUE(screen);

    screen->uploadVideoButtonClick();
    auto sheets = driver.alerts();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].buttons, (std::vector<std::string> { "视频录制", "相册视频", "取消" }));
    driver.tapActionSheetButton("视频录制");
    driver.advance(0.5);
    auto picker = ui::ImagePicker::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->videoMaximumDuration, 236);
    EXPECT_EQ(picker->mediaTypes, std::vector<std::string> { ui::ImagePicker::mediaTypeMovie });
    driver.pick(video);
    letThePickedVideoGoUp();
    auto uploads = server().requestsTo("upload/uploadVideo");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("uid"), "10086");
    EXPECT_EQ(uploads[0].fields.size(), 1u) << "uid only";
    ASSERT_EQ(uploads[0].uploads.size(), 2u);
    EXPECT_EQ(uploads[0].uploads[0].field, "videofile");
    EXPECT_GT(uploads[0].uploads[0].size, 0u);
    EXPECT_EQ(hudMessage(), "success: 上传成功");
    EXPECT_EQ(ui::PhotoAlbum::savedVideos().size(), 1u) << "a recording goes to the album";
    EXPECT_EQ(driver.topClass(), "VDSubmitApplyInfoViewController");
    EXPECT_TRUE(VDApplyInfoModel::isUploaded(screen->infoModel->cardIdImage)) << "nothing else changes";
}

TEST_F(ApplicationFormTest, AnExportNeverWritesIntoTheFileOfAnEarlierOne)
{
    std::filesystem::create_directories(scratch);
    const std::string video = (scratch / "clip.mp4").string();
    ASSERT_TRUE(testvideo::write(video, 64, 48, 10, 10));
    // Exports of the seconds around this one are already there, as after two exports in quick
    // succession.
    const auto documents = std::filesystem::path(ExportedVideoFile::documentsDirectory());
    std::filesystem::create_directories(documents);
    fnd::DateFormatter formatter("yyyy-MM-dd-HH:mm:ss");
    const double now = fnd::DateFormatter::wallNow();
    std::vector<std::filesystem::path> earlier;
    for (int second = -1; second <= 30; ++second) {
        earlier.push_back(documents / ("output-" + formatter.format(now + second) + ".mp4"));
        std::ofstream(earlier.back()) << "an earlier export";
    }
    server().clearRequests();
    auto screen = form();
    ASSERT_TRUE(screen);
    screen->uploadVideoButtonClick();
    driver.tapActionSheetButton("相册视频");
    driver.advance(0.5);
    driver.pick(video);
    letThePickedVideoGoUp();
    ASSERT_EQ(server().requestsTo("upload/uploadVideo").size(), 1u);
    for (const auto& file : earlier) {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "an earlier export") << file;
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(documents))
        ++files;
    EXPECT_EQ(files, earlier.size() + 1) << "the export has a file of its own";
}
