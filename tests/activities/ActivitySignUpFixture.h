/*
 * Test fixture that launches the app already signed in, selects the second tab and gives each test
 * a temporary folder for the videos it generates. signedIn writes the sign-in defaults before
 * AppMain::launch, and because launchNow is off, SetUp can run prepare, a hook for server setup,
 * before it launches the harness itself. The helpers then drive the sign-up flow in order:
 * setActivity sets the server's record, openActivity pushes the detail screen, video writes a clip
 * and signUpWith picks it. exportedFiles, loadingMessage and detail read back what the app left
 * behind.
 */
#pragma once

#include "support/TestVideo.h"

#include "account/VDUserModel.h"
#include "activities/VDCollectVideoDetailViewController.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"
#include "common/ExportedVideoFile.h"
#include "devserver/DevServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The app signed in as user 10086 on the discover tab, with the activity detail of activity "1"
// pushed on it; videos for picking are written into a folder of the test's own.
class ActivitySignUpTest : public ::testing::Test {
protected:
    static vt::AppHarness::Options signedIn()
    {
        vt::AppHarness::Options options;
        options.launch = [] {
            // These defaults are written before AppMain::launch, so the app starts with a user
            // whose uid 10086 the upload tests later find in the request fields.
            auto& defaults = fnd::UserDefaults::standard();
            defaults.setObject("1.0.0", "isNewDownlod");
            defaults.setObject("1", "isLogin");
            VDUserModel user;
            user.uid = "10086";
            user.nickname = "小薇主播";
            user.archiveToUserDefaults();
            AppMain::launch(nullptr);
        };
        options.shutdown = [] { AppMain::shutdown(); };
        options.bundleVersion = "1.0.0";
        // With launchNow off the harness waits for SetUp, which runs prepare first so a test's
        // server replies are in place before the app's first requests.
        options.launchNow = false;
        return options;
    }

    void SetUp() override
    {
        // The album is reset so that savedVideos holds only what this test's sign-ups stored.
        ui::PhotoAlbum::reset();
        // mkdtemp replaces the six X in place, which is why the pattern is a writable array and
        // not a literal; a null result means no folder was made.
        char pattern[] = "/tmp/vardly-signup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        videos = pattern;
        prepare();
        harness.launch();
        driver.advance(3.1);
        driver.settle();
        // Index 1 selects the second tab, whose navigation stack navigation() and detail() then
        // search.
        tabs()->setSelectedIndex(1);
        driver.settle();
    }
    void TearDown() override
    {
        ui::AlertView::dismissAll();
        // Removes the test's folder together with every video written into it.
        std::filesystem::remove_all(videos);
    }
    // What a test sets on the server before the launch.
    virtual void prepare() { }

    devserver::DevServer& server() { return harness.server(); }
    std::shared_ptr<ui::TabBarController> tabs()
    {
        return std::dynamic_pointer_cast<ui::TabBarController>(driver.window()->rootViewController());
    }
    std::shared_ptr<ui::NavigationController> navigation()
    {
        return std::dynamic_pointer_cast<ui::NavigationController>(tabs()->selectedViewController());
    }
    // Searches the whole navigation stack rather than the top only, so a detail screen covered by
    // the result page is still found; nullptr means it has been popped.
    std::shared_ptr<VDCollectVideoDetailViewController> detail()
    {
        for (auto& screen : navigation()->viewControllers())
            if (auto found = std::dynamic_pointer_cast<VDCollectVideoDetailViewController>(screen))
                return found;
        return nullptr;
    }
    std::shared_ptr<ui::Button> button(const std::string& id) { return driver.findAs<ui::Button>("#" + id); }

    // Pushes the activity detail as the discover tab does, and waits for its reply.
    void openActivity(const std::string& id = "1")
    {
        auto screen = std::make_shared<VDCollectVideoDetailViewController>();
        screen->activityID = id;
        navigation()->pushViewController(screen, true);
        driver.settle();
        // The extra half second after the push lets the activity's reply reach the screen before
        // the test looks at it.
        driver.advance(0.5);
        driver.settle();
    }
    // Replaces the activity's record with `changes` over the fixture's.
    void setActivity(const fnd::Value& changes)
    {
        fnd::Value result = {
            { "Id", "1" }, { "title", "春季才艺视频大赛" }, { "showUrl", server().url() + "/img/activity1.png" },
            { "beginTime", "2016-03-01 00:00:00" }, { "endTime", "2099-06-30 23:59:59" }, { "joinCount", "3" },
            { "wantInfo", "1.视频时长不超过240秒$2.内容积极向上$3.必须本人出镜" },
            { "joinPerson", fnd::Value::array({ { { "userHead", server().url() + "/img/head.png" } } }) },
        };
        // Each key in changes replaces the fixture's value or adds a new one; an empty changes
        // object leaves the fixture's record as it is.
        for (auto& [key, value] : changes.items())
            result[key] = value;
        server().setReplyJson("activity/ActivityInfo", { { "errorcode", "00000:ok" }, { "result", result } });
    }

    // A video of `frames` pictures at `fps` in the test's folder.
    std::string video(const std::string& name, int frames, int fps, bool sound = false)
    {
        std::string path = (videos / name).string();
        bool written = sound ? testvideo::writeWithSound(path, 64, 48, frames, fps)
                             : testvideo::write(path, 64, 48, frames, fps);
        // An expectation rather than an assertion, so the path is returned even when writing fails
        // and the test goes on to show what followed.
        EXPECT_TRUE(written) << path;
        return path;
    }

    // The start button, the sheet's choice, the picker, the file: everything up to the result.
    void signUpWith(const std::string& file, const std::string& choice = "选取视频")
    {
        // The start button opens the sheet, the chosen button opens the picker after half a
        // second, and the settles after the pick let the export and upload finish.
        driver.tap("#startButton");
        driver.tapActionSheetButton(choice);
        driver.advance(0.5);
        driver.pick(file);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
    }

    // The exported files left in the app's documents folder.
    std::vector<std::string> exportedFiles() const
    {
        std::vector<std::string> files;
        // The error code keeps a missing documents folder, or a plain file in its place, from
        // throwing; the loop then yields nothing and the list stays empty.
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(ExportedVideoFile::documentsDirectory(), ec))
            files.push_back(entry.path().filename().string());
        return files;
    }

    std::string loadingMessage() const
    {
        auto message = outside::ProgressHUD::currentMessage();
        // The message counts only while its label is still in a view, so an overlay that was
        // hidden gives empty text.
        return message && message->superview() ? message->text() : "";
    }

    // harness is declared before driver so it is built first; driver binds to the harness's
    // driver, and swapping the two members would bind it to an unbuilt object.
    vt::AppHarness harness { signedIn() };
    vt::Driver& driver = harness.driver();
    std::filesystem::path videos;
};
