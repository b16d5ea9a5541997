// Signing up for an activity: the camera-or-album choice, the 240 s limit, the export to
// MPEG-4, the upload with its thumbnail, and the result page with its new attempt.

#include "ActivitySignUpFixture.h"

#include "activities/VDShowAllVideosViewController.h"
#include "activities/VDUploadVideoStateViewController.h"
#include "common/KelTools.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::optional<std::string> personalBadge(const std::shared_ptr<ui::TabBarController>& tabs)
{
    // The personal tab is the fourth item; at throws if the bar holds fewer than four.
    return tabs->tabBar()->items().at(3)->badgeValue();
}

}

TEST_F(ActivitySignUpTest, TheStartButtonOffersCameraOrAlbum)
{
    openActivity();
    driver.tap("#startButton");
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].actionSheet);
    EXPECT_EQ(alerts[0].title, "请选择");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string> { "拍摄视频", "选取视频", "取消" }));

    driver.tapActionSheetButton("取消");
    driver.advance(0.5);
    // Cancelling the sheet opens no picker at all.
    EXPECT_FALSE(ui::ImagePicker::current());

    driver.tap("#startButton");
    driver.tapActionSheetButton("拍摄视频");
    driver.advance(0.5);
    auto camera = ui::ImagePicker::current();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType, ui::ImagePickerSourceType::Camera);
    // The camera's limit is checked as the number the app sets, beside quality, media type and
    // editing.
    EXPECT_EQ(camera->videoMaximumDuration, 237);
    EXPECT_EQ(camera->videoQuality, ui::ImagePickerQualityType::Type640x480);
    EXPECT_EQ(camera->mediaTypes, std::vector<std::string> { ui::ImagePicker::mediaTypeMovie });
    EXPECT_TRUE(camera->allowsEditing);
    camera->cancel();
    driver.advance(0.5);

    driver.tap("#startButton");
    driver.tapActionSheetButton("选取视频");
    driver.advance(0.5);
    auto album = ui::ImagePicker::current();
    ASSERT_TRUE(album);
    EXPECT_EQ(album->sourceType, ui::ImagePickerSourceType::PhotoLibrary);
    EXPECT_EQ(album->mediaTypes, std::vector<std::string> { ui::ImagePicker::mediaTypeMovie });
}

TEST_F(ActivitySignUpTest, AVideoOfExactly240SecondsIsUploadedAsMpeg4WithItsThumbnail)
{
    // 480 frames at 2 per second make exactly 240 seconds, the longest clip the app takes.
    const std::string file = video("240s.mp4", 480, 2);
    ASSERT_EQ(KelTools::getVideoTimeWithURL(file), 240);
    openActivity();
    signUpWith(file);

    auto uploads = server().requestsTo("upload/UploadActivyVideo");
    ASSERT_EQ(uploads.size(), 1u);
    const auto& request = uploads[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.fields.at("uid"), "10086");
    EXPECT_EQ(request.fields.at("actId"), "1");
    // The upload carries two parts, in order: the movie first, then its cover picture.
    ASSERT_EQ(request.uploads.size(), 2u);

    const auto& movie = request.uploads[0];
    EXPECT_EQ(movie.field, "videofile");
    // The movie part's filename and content type are both the bare text "mp4", exactly as sent.
    EXPECT_EQ(movie.filename, "mp4");
    EXPECT_EQ(movie.contentType, "mp4");
    auto sent = testvideo::probe(movie.storedPath);
    ASSERT_TRUE(sent.opened) << "FFmpeg opens what the server received";
    EXPECT_NE(sent.container.find("mp4"), std::string::npos);
    EXPECT_EQ(sent.majorBrand, "isom");
    EXPECT_TRUE(sent.videoCodec == "h264" || sent.videoCodec == "mpeg4") << sent.videoCodec;
    EXPECT_TRUE(sent.firstPictureDecodes);
    // The re-encoded clip may drift slightly, so its length is allowed to lie within 0.6 s of 240.
    EXPECT_NEAR(sent.duration, 240, 0.6);
    EXPECT_TRUE(sent.indexFirst) << "optimised for network use";

    const auto& cover = request.uploads[1];
    EXPECT_EQ(cover.field, "imagefile");
    EXPECT_EQ(cover.filename, "videoimage");
    EXPECT_EQ(cover.contentType, "image/jpg");
    auto png = readAll(cover.storedPath);
    ASSERT_GT(png.size(), 8u);
    // PNG data begins with a fixed signature whose second byte is 'P', so the cover is a PNG even
    // though its content type says image/jpg.
    EXPECT_EQ(png[1], 'P');
    auto thumbnail = ui::Image::fromData(png);
    ASSERT_TRUE(thumbnail);
    // A 64 x 48 picture is wider than the 375 x 667 screen: 2 W wide.
    EXPECT_EQ(thumbnail->pixelWidth(), 750);
    // The height keeps the 64 x 48 ratio: 750 × 48 / 64 = 562.5, which comes out as 563 pixels.
    EXPECT_EQ(thumbnail->pixelHeight(), 563);

    // The temporary export is deleted once it has been sent, so the documents folder is empty
    // again.
    EXPECT_TRUE(exportedFiles().empty()) << "the exported file is gone after the upload";
    EXPECT_EQ(loadingMessage(), "");
    EXPECT_EQ(driver.topClass(), "VDUploadVideoStateViewController");
    EXPECT_TRUE(ui::PhotoAlbum::savedVideos().empty()) << "a video from the album is not saved again";
}

TEST_F(ActivitySignUpTest, AVideoOf240AndAHalfSecondsIsRefused)
{
    const std::string file = video("240.5s.mp4", 481, 2);
    // 481 frames at 2 per second give 240.5 s, half a second past the limit, so this clip is the
    // smallest length that is refused.
    ASSERT_EQ(KelTools::getVideoTimeWithURL(file), 240.5);
    openActivity();
    signUpWith(file);
    auto alerts = driver.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示！");
    EXPECT_EQ(alerts[0].message, "视频长度超出限制，请重新获取其他视频");
    EXPECT_EQ(alerts[0].buttons, std::vector<std::string> { "知道了" });
    // The refusal comes before any export or upload, so neither a request nor a file is left
    // behind.
    EXPECT_TRUE(server().requestsTo("upload/UploadActivyVideo").empty());
    EXPECT_TRUE(exportedFiles().empty());
    EXPECT_EQ(loadingMessage(), "");
    EXPECT_FALSE(ui::ImagePicker::current()) << "the picker goes away";
}

TEST_F(ActivitySignUpTest, ARecordedVideoIsSavedToTheAlbumFirst)
{
    // 20 frames at 10 per second with sound give a two-second recording.
    const std::string file = video("recorded.mp4", 20, 10, true);
    openActivity();
    signUpWith(file, "拍摄视频");
    // A camera recording, unlike an album pick, is stored in the album under its own path before
    // it goes up.
    EXPECT_EQ(ui::PhotoAlbum::savedVideos(), std::vector<std::string> { file });
    auto uploads = server().requestsTo("upload/UploadActivyVideo");
    ASSERT_EQ(uploads.size(), 1u);
    // The sound track is kept through the export and reaches the server as AAC.
    EXPECT_EQ(testvideo::probe(uploads[0].uploads.at(0).storedPath).audioCodec, "aac") << "the sound goes along";
}

TEST_F(ActivitySignUpTest, ExportedFilesGetNamesOfTheirOwn)
{
    std::set<std::string> names;
    // Five paths asked for in a row must all differ; the set would merge any repeats.
    for (int i = 0; i < 5; ++i)
        names.insert(ExportedVideoFile::uniquePath());
    EXPECT_EQ(names.size(), 5u) << "five exports within one second never share a file";
    for (const auto& name : names) {
        EXPECT_EQ(std::filesystem::path(name).parent_path(), ExportedVideoFile::documentsDirectory());
        // Each name starts with the seven characters "output-" and ends in .mp4.
        EXPECT_EQ(std::filesystem::path(name).filename().string().substr(0, 7), "output-");
        EXPECT_EQ(std::filesystem::path(name).extension(), ".mp4");
    }
}

TEST_F(ActivitySignUpTest, AFileWithoutAReadablePictureIsNotSent)
{
    const std::string file = (videos / "notes.mov").string();
    // Plain text under a video name gives the picker a file with no picture to decode.
    std::ofstream(file) << "not a video at all";
    openActivity();
    signUpWith(file);
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "无法读取该视频的画面，请选择其他视频" });
    EXPECT_TRUE(server().requestsTo("upload/UploadActivyVideo").empty());
    EXPECT_EQ(loadingMessage(), "");
    // The app stays on the activity detail instead of opening the result page.
    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
}

TEST_F(ActivitySignUpTest, AFailedExportHidesTheOverlayAndSaysSo)
{
    // Documents is a plain file: nothing can be written under it.
    std::filesystem::create_directories(std::filesystem::path(ExportedVideoFile::documentsDirectory()).parent_path());
    // A plain file stands where the documents folder should be, after its parent is made, so the
    // export has nowhere to write its output.
    std::ofstream(ExportedVideoFile::documentsDirectory()) << "in the way";
    const std::string file = video("ok.mp4", 10, 10);
    openActivity();
    signUpWith(file);
    EXPECT_EQ(loadingMessage(), "");
    // The overlay is gone and one toast tells of the failure, with no upload attempted.
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "视频处理失败，请重试" });
    EXPECT_TRUE(server().requestsTo("upload/UploadActivyVideo").empty());
    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
}

TEST_F(ActivitySignUpTest, GoingOfflineBeforeTheUploadShowsTheToastAndDropsTheFile)
{
    const std::string file = video("ok.mp4", 10, 10);
    openActivity();
    driver.tap("#startButton");
    driver.tapActionSheetButton("选取视频");
    driver.advance(0.5);
    driver.pick(file);
    // The overlay shows as soon as the file is picked, before any settle, so the network can be
    // cut while the upload is still pending.
    EXPECT_EQ(loadingMessage(), "上传中...");
    vt::AppHarness::setNetwork("none");
    driver.settle();
    driver.advance(0.5);
    EXPECT_EQ(loadingMessage(), "");
    EXPECT_EQ(driver.toasts(), std::vector<std::string> { "暂无网络，请检查后重试" });
    EXPECT_TRUE(server().requestsTo("upload/UploadActivyVideo").empty());
    // The exported file is removed even though it never went up.
    EXPECT_TRUE(exportedFiles().empty());
    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
}

TEST_F(ActivitySignUpTest, SuccessRaisesThePersonalBadgeAndGoesBackWithoutANewChoice)
{
    driver.settle();
    // The badge is set to 4 so the success below can be seen raising it by exactly one.
    tabs()->tabBar()->items().at(3)->setBadgeValue("4");
    openActivity();
    signUpWith(video("ok.mp4", 10, 10));
    ASSERT_EQ(driver.topClass(), "VDUploadVideoStateViewController");
    EXPECT_EQ(driver.top()->title(), "视频上传");
    auto page = std::dynamic_pointer_cast<VDUploadVideoStateViewController>(driver.top());
    EXPECT_EQ(page->isSuccess, "1");
    // A successful upload adds one to the personal tab's badge: 4 becomes 5.
    EXPECT_EQ(personalBadge(tabs()), "5");
    EXPECT_TRUE(driver.sees("感谢你参与本次活动"));
    EXPECT_TRUE(driver.sees("参赛视频可在活动详情的参与人数中查看"));

    driver.tap("#doneButton");
    driver.advance(0.5);
    EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    // The done button returns to the activity without opening the camera-or-album sheet again.
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
}

TEST_F(ActivitySignUpTest, BackFromASuccessfulEntryTheActivityCountsIt)
{
    // The activity starts with no entries and nobody joined.
    setActivity({ { "joinCount", "0" }, { "joinPerson", fnd::Value::array() } });
    openActivity();
    signUpWith(video("ok.mp4", 10, 10));
    ASSERT_EQ(driver.topClass(), "VDUploadVideoStateViewController");
    EXPECT_TRUE(driver.sees("参赛视频可在活动详情的参与人数中查看"));
    // The server has the entry now.
    setActivity({ { "joinCount", "1" } });

    driver.tap("#doneButton");
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    EXPECT_EQ(detail()->model->joinCount, "1");
    EXPECT_EQ(driver.findAs<ui::Label>("#numberLabel")->text(), "1");
    driver.tap("#numberLabel");
    driver.settle();
    driver.advance(0.5);
    // With one entry counted, tapping the number opens the entries screen instead of showing an
    // alert.
    EXPECT_TRUE(driver.alerts().empty()) << "the entry is there to be seen";
    EXPECT_EQ(driver.topClass(), "VDShowAllVideosViewController");
}

TEST_F(ActivitySignUpTest, BackFromAFailedEntryTheActivityIsNotAskedForAgain)
{
    openActivity();
    server().setReply("upload/UploadActivyVideo", { 500, "text/plain", "down", 0 });
    signUpWith(video("down.mp4", 10, 10));
    ASSERT_EQ(driver.topClass(), "VDUploadVideoStateViewController");
    // The load count taken before going back lets the check below see that a failed upload causes
    // no further load.
    const auto loads = server().requestsTo("activity/ActivityInfo").size();
    driver.back();
    driver.advance(0.5);
    driver.settle();
    ASSERT_EQ(driver.topClass(), "VDCollectVideoDetailViewController");
    EXPECT_EQ(server().requestsTo("activity/ActivityInfo").size(), loads);
}

TEST_F(ActivitySignUpTest, RefusedOrFailedUploadsOfferANewAttempt)
{
    struct Case {
        const char* name;
        devserver::Reply reply;
    } cases[] = {
        { "refused", { 200, "application/json", R"({"errorcode":"10001","result":""})", 0 } },
        { "server error", { 500, "text/plain", "down", 0 } },
    };
    openActivity();
    // The badge is read once so every case can check that a failed upload leaves it untouched.
    const auto badge = personalBadge(tabs());
    for (const auto& c : cases) {
        server().setReply("upload/UploadActivyVideo", c.reply);
        signUpWith(video(std::string(c.name) + ".mp4", 10, 10));
        ASSERT_EQ(driver.topClass(), "VDUploadVideoStateViewController") << c.name;
        EXPECT_TRUE(exportedFiles().empty()) << c.name << ": the file goes whatever the outcome";
        EXPECT_EQ(loadingMessage(), "") << c.name;
        EXPECT_EQ(personalBadge(tabs()), badge) << c.name;
        EXPECT_TRUE(driver.sees("上传失败，请重新上传")) << c.name;
        // The failure form is recognised by the name of its top image.
        EXPECT_EQ(driver.findAs<ui::ImageView>("#topImageView")->image()->name(), "showFailure") << c.name;
        // Nothing went up: no thanks, and no entry to look for.
        EXPECT_FALSE(driver.sees("感谢你参与本次活动")) << c.name;
        EXPECT_FALSE(driver.sees("参赛视频可在活动详情的参与人数中查看")) << c.name;

        // This button returns to the detail screen and opens the camera-or-album sheet there
        // again.
        driver.tap("返回并重新上传");
        driver.advance(0.5);
        EXPECT_EQ(driver.topClass(), "VDCollectVideoDetailViewController") << c.name;
        auto sheet = ui::ActionSheet::topSheet();
        ASSERT_TRUE(sheet) << c.name;
        EXPECT_EQ(sheet->title(), "请选择") << c.name;
        // Cancelling the sheet leaves the detail screen clean for the next case.
        driver.tapActionSheetButton("取消");
        driver.advance(0.5);
    }
}

TEST_F(ActivitySignUpTest, ANewAttemptReachesOnlyTheActivityThatSentTheVideo)
{
    openActivity();
    server().setReply("upload/UploadActivyVideo", { 500, "text/plain", "down", 0 });
    signUpWith(video("ok.mp4", 10, 10));
    ASSERT_EQ(driver.topClass(), "VDUploadVideoStateViewController");
    // Another screen now stands between the page and its activity.
    auto stack = navigation()->viewControllers();
    auto other = std::make_shared<XXBasicViewController>();
    // The new screen goes just below the result page, so going back from the page lands on it
    // instead of on the activity.
    stack.insert(stack.end() - 1, other);
    navigation()->setViewControllers(stack, false);
    driver.settle();

    driver.tap("返回并重新上传");
    driver.advance(0.5);
    EXPECT_EQ(driver.top(), other);
    // The retry only goes back; because the screen below is not the activity that sent the video,
    // no sheet opens.
    EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty()) << "nothing is sent to the screen below";
}

TEST_F(ActivitySignUpTest, AnUnknownOutcomeShowsTheSuccessFormButLeavesTheBadge)
{
    const auto badge = personalBadge(tabs());
    auto page = std::make_shared<VDUploadVideoStateViewController>();
    // An outcome text that is neither of the known ones is set by hand on a page pushed without
    // any upload.
    page->isSuccess = "2";
    navigation()->pushViewController(page, true);
    driver.settle();
    driver.advance(0.5);
    EXPECT_FALSE(driver.sees("上传失败，请重新上传"));
    EXPECT_EQ(driver.findAs<ui::ImageView>("#topImageView")->image()->name(), "showSuccess");
    // Only the success form is shown; the badge stays as it was.
    EXPECT_EQ(personalBadge(tabs()), badge);
}

TEST_F(ActivitySignUpTest, LeavingTheActivityDuringTheExportStopsItAndLeavesNothingBehind)
{
    // 600 frames at 25 per second make a 24-second clip, long enough for its export to still be
    // running when the stack is popped.
    const std::string file = video("long.mp4", 600, 25);
    openActivity();
    driver.tap("#startButton");
    driver.tapActionSheetButton("选取视频");
    driver.advance(0.5);
    driver.pick(file);
    EXPECT_EQ(loadingMessage(), "上传中...");
    // The activity screen is popped without animation while the overlay still shows.
    navigation()->popToRootViewController(false);
    driver.settle();
    driver.advance(0.5);
    EXPECT_FALSE(detail()) << "the activity screen is gone";
    EXPECT_EQ(loadingMessage(), "") << "no overlay is left waiting for an upload that will not come";
    EXPECT_TRUE(exportedFiles().empty());
    // No upload request reached the server after the screen had gone.
    EXPECT_TRUE(server().requestsTo("upload/UploadActivyVideo").empty());
}

namespace {

// The entries of the shown activity hold one video entered in activity "7"; its screen's sign-up
// button goes back to the activity detail below, which loads activity "7".
void signUpFromAnEntryOfActivity7(vt::Driver& driver, devserver::DevServer& server)
{
    // One entry whose actId is "7", unlike the activity "1" that is open.
    fnd::Value entry = { { "Id", "70" }, { "imageUrl", "" }, { "nickName", "舞者" }, { "userHead", "" },
        { "videoUrl", server.url() + "/video/sample.mp4" }, { "addTime", "2016-03-01 20:00" }, { "actId", "7" },
        { "playNum", "10" }, { "title", "街舞" } };
    server.setReplyJson("activity/VideoList",
        { { "errorcode", "00000:ok" }, { "result", fnd::Value::array({ entry }) }, { "total", "1" } });
    // The count opens the entries, the control button opens the video's screen and the sign button
    // returns to the detail below.
    driver.tap("#numberLabel");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
    driver.tap("#controlButton");
    driver.settle();
    driver.advance(0.5);
    driver.tap("#signButton");
    driver.settle();
    driver.advance(0.5);
    driver.settle();
}

}

TEST_F(ActivitySignUpTest, AnotherActivityReplacesTheWholeScreenOnlyWhenItHasLoaded)
{
    // The banner files on disk are what the shown picture is compared against pixel by pixel.
    const std::string banner1 = server().dataDir() + "/img/activity1.png";
    const std::string banner2 = server().dataDir() + "/img/activity2.png";
    struct Case {
        const char* name;
        std::optional<devserver::Reply> reply;   // none: activity 7 as the fixture's record changes it
        fnd::Value changes;
        const char* title;
        const char* startTitle;
        const char* actId;   // where the entries and an upload go
        std::string banner;
    } cases[] = {
        { "ended", std::nullopt, { { "Id", "7" }, { "title", "夏季舞蹈大赛" }, { "endTime", "2016-06-30 23:59:59" },
              { "showUrl", server().url() + "/img/activity2.png" } },
            "夏季舞蹈大赛", "活动已结束", "7", banner2 },
        { "open", std::nullopt, { { "Id", "7" }, { "title", "夏季舞蹈大赛" }, { "showUrl", server().url() + "/img/activity2.png" } },
            "夏季舞蹈大赛", "我要报名", "7", banner2 },
        { "refused", devserver::Reply { 200, "application/json", R"({"errorcode":"10001","result":""})", 0 }, {},
            "春季才艺视频大赛", "我要报名", "1", banner1 },
        { "failed", devserver::Reply { 500, "text/plain", "down", 0 }, {}, "春季才艺视频大赛", "我要报名", "1", banner1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Activity 1 is open and shows first.
        setActivity({});
        openActivity();
        ASSERT_TRUE(driver.sees("春季才艺视频大赛"));
        // A set reply replaces the record with a refusal or a server error; otherwise activity 7
        // is served with the case's changes.
        if (c.reply)
            server().setReply("activity/ActivityInfo", *c.reply);
        else
            setActivity(c.changes);
        signUpFromAnEntryOfActivity7(driver, server());
        ASSERT_EQ(driver.top(), detail());
        // Every case asks for activity 7, even the two whose reply leaves activity 1 on the
        // screen.
        EXPECT_EQ(server().requestsTo("activity/ActivityInfo").back().params.at("actId"), "7");

        EXPECT_TRUE(driver.sees(c.title));
        // Only the case whose start title is the sign-up text counts as open; the ended case shows
        // the other title.
        const bool open = std::string(c.startTitle) == "我要报名";
        EXPECT_EQ(button("startButton")->currentTitle(), c.startTitle);
        EXPECT_EQ(button("startButton")->isEnabled(), open);
        EXPECT_EQ(button("agreeButton")->isEnabled(), open);
        // The agree button is enabled and already ticked only while the activity is open.
        EXPECT_EQ(button("agreeButton")->isSelected(), open);
        auto shown = detail()->headImageView->image();
        auto expected = ui::Image::fromFile(c.banner);
        ASSERT_TRUE(shown && expected);
        EXPECT_EQ(shown->rgba(), expected->rgba()) << "the banner of " << c.banner;

        // The entries and a new entry go to the activity shown.
        driver.advance(3);
        driver.tap("#numberLabel");
        driver.settle();
        driver.advance(0.5);
        auto entries = std::dynamic_pointer_cast<VDShowAllVideosViewController>(driver.top());
        ASSERT_TRUE(entries);
        // The entries screen uses the id of the activity that is shown, not the one that was asked
        // for.
        EXPECT_EQ(entries->activityID, c.actId);
        driver.back();
        driver.settle();
        driver.advance(0.5);
        // An upload is tried only in open cases and must carry the actId of the shown activity.
        if (open) {
            server().clearRequests();
            signUpWith(video(std::string(c.name) + ".mp4", 10, 10));
            auto uploads = server().requestsTo("upload/UploadActivyVideo");
            ASSERT_EQ(uploads.size(), 1u);
            EXPECT_EQ(uploads[0].fields.at("actId"), c.actId);
        }
        // Replies are cleared and the stack is popped to its root so that the next case starts
        // from the fixture's record again.
        server().clearReplies();
        navigation()->popToRootViewController(false);
        driver.settle();
    }
}

TEST_F(ActivitySignUpTest, AnOlderLoadAnsweringLateLeavesTheActivityAskedForLast)
{
    // Two activities asked for one after the other, as the video screen's sign-up does, their
    // answers released in either order: the one asked for last is the one shown.
    for (bool olderLast : { true, false }) {
        SCOPED_TRACE(olderLast ? "older answer last" : "older answer first");
        setActivity({});
        openActivity();
        ASSERT_TRUE(driver.sees("春季才艺视频大赛"));
        auto screen = detail();
        // From here every ActivityInfo request is held, so the two loads below are both pending
        // when their answers are let go.
        driver.hold("activity/ActivityInfo");
        setActivity({ { "Id", "7" }, { "title", "夏季舞蹈大赛" }, { "endTime", "2016-06-30 23:59:59" } });
        screen->activityID = "7";
        // The screen's id changes before each load, so the request carries actId 7 and then actId
        // 9, each with the record set just before it.
        screen->loadActivityDetailData();
        driver.settle();
        setActivity({ { "Id", "9" }, { "title", "秋季唱歌大赛" } });
        screen->activityID = "9";
        screen->loadActivityDetailData();
        driver.settle();
        // Both requests wait at the server: one for activity 7, one for activity 9.
        ASSERT_EQ(server().held().size(), 2u);

        // Each release picks its request by the path with its query, so the two answers come back
        // in the order the case chooses.
        const std::vector<std::string> order = olderLast
            ? std::vector<std::string> { "activity/ActivityInfo?actId=9", "activity/ActivityInfo?actId=7" }
            : std::vector<std::string> { "activity/ActivityInfo?actId=7", "activity/ActivityInfo?actId=9" };
        for (const auto& prefix : order)
            driver.release(prefix);
        driver.release("activity/ActivityInfo");   // nothing left: stops holding
        driver.advance(3);

        EXPECT_TRUE(driver.sees("秋季唱歌大赛"));
        EXPECT_FALSE(driver.sees("夏季舞蹈大赛"));
        EXPECT_EQ(button("startButton")->currentTitle(), "我要报名");
        EXPECT_TRUE(button("startButton")->isEnabled());
        // No blocking overlay is left behind after the stale answer.
        EXPECT_TRUE(outside::ProgressHUD::blockingHUDs().empty());
        driver.tap("#numberLabel");
        driver.settle();
        driver.advance(0.5);
        auto entries = std::dynamic_pointer_cast<VDShowAllVideosViewController>(driver.top());
        ASSERT_TRUE(entries);
        // The entries follow activity 9, the one asked for last.
        EXPECT_EQ(entries->activityID, "9");
        server().clearReplies();
        navigation()->popToRootViewController(false);
        driver.settle();
    }
}
