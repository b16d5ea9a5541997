#pragma once

#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"
#include "devserver/DevServer.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/Driver.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/PhotoAlbum.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The app launched by a host who signed in before (user 10086), the launch splash over, the home
// tab on screen, talking to the development server.
class PlatformsTest : public ::testing::Test {
protected:
    static constexpr const char* version = "2.3.0";

    static vt::AppHarness::Options options()
    {
        vt::AppHarness::Options options;
        options.launch = [] { AppMain::launch(); };
        options.shutdown = [] { AppMain::shutdown(); };
        options.bundleVersion = version;
        options.launchNow = false;
        return options;
    }

    void SetUp() override
    {
        auto& defaults = fnd::UserDefaults::standard();
        defaults.setObject(version, VDDefaultsKey::isNewDownlod);
        defaults.setObject("1", VDDefaultsKey::isLogin);
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        user.nickname = "小薇主播";
        user.archiveToUserDefaults();
        ui::PhotoAlbum::reset();
        prepare();
        harness.launch();
        driver.advance(3.5);
        driver.settle();
        driver.advance(0.5);
    }
    void TearDown() override
    {
        ui::AlertView::dismissAll();
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    // What a test sets on the server or in the defaults before the launch.
    virtual void prepare() { }

    devserver::DevServer& server() { return harness.server(); }

    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
    }
    // The overlay's message showing now ("failure: 上传失败"); "" when none shows.
    static std::string hudMessage()
    {
        auto message = outside::ProgressHUD::currentMessage();
        if (!message || !message->superview())
            return "";
        switch (message->kind()) {
        case outside::ProgressHUD::Kind::Success: return "success: " + message->text();
        case outside::ProgressHUD::Kind::Failure: return "failure: " + message->text();
        case outside::ProgressHUD::Kind::Info: return "info: " + message->text();
        default: return "other: " + message->text();
        }
    }
    // The one alert showing, as "title / message / button"; closes it.
    std::string takeAlert()
    {
        auto alerts = driver.alerts();
        if (alerts.empty())
            return "";
        auto& alert = alerts.back();
        std::string text = alert.title + " / " + alert.message + " / " + (alert.buttons.empty() ? "" : alert.buttons[0]);
        ui::AlertView::dismissAll();
        return text;
    }
    // A w x h PNG of one colour in the test's scratch folder.
    std::string pngFile(int w, int h, const std::string& name = "photo.png")
    {
        std::filesystem::create_directories(scratch);
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 1] = 80;
            rgba[i + 2] = 120;
            rgba[i + 3] = 255;
        }
        auto bytes = ui::Image::fromRGBA(w, h, std::move(rgba))->pngData();
        auto path = scratch / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    static std::vector<uint8_t> readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    vt::AppHarness harness { options() };
    vt::Driver& driver = harness.driver();
    std::filesystem::path scratch = std::filesystem::temp_directory_path()
        / ("vardly-platforms-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
};
