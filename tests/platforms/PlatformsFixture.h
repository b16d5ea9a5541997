#pragma once

#include "account/AccountFlowFixture.h"
#include "support/TestPicture.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "platform/ui/PhotoAlbum.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The app launched by a host who signed in before (user 10086), the launch splash over, the home
// tab on screen, talking to the development server.
class PlatformsTest : public AccountFlowTest {
protected:
    void SetUp() override
    {
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        user.nickname = "小薇主播";
        storeSignedIn(user);
        ui::PhotoAlbum::reset();
        AccountFlowTest::SetUp();
        driver.advance(0.5);
    }
    void TearDown() override
    {
        AccountFlowTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    void tapAndSettle(const std::string& target)
    {
        driver.tap(target);
        driver.settle();
        driver.advance(0.5);
        driver.settle();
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
        return writeTestPicture(scratch / name, w, h);
    }
    static std::vector<uint8_t> readFile(const std::string& path) { return readTestFile(path); }

    std::filesystem::path scratch = std::filesystem::temp_directory_path()
        / ("vardly-platforms-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
};
