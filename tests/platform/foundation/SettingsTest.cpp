#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using fnd::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        unsetenv("VARDLY_SETTINGS");
        Settings::reload();
    }
    std::string writeOverride(const std::string& text)
    {
        auto path = std::filesystem::temp_directory_path() / ("vardly-settings-" + std::to_string(::getpid()) + ".json");
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(SettingsTest, AMissingSettingsFileIsReportedWithThePathLookedAt)
{
    Settings::reload();
    EXPECT_EQ(Settings::shared().loadProblem, "") << "the project's own file loads";

    auto empty = std::filesystem::temp_directory_path() / ("vardly-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    setenv("VARDLY_HOME", empty.c_str(), 1);
    testing::internal::CaptureStderr();
    Settings::reload();
    std::string said = testing::internal::GetCapturedStderr();
    unsetenv("VARDLY_HOME");
    std::string expectedPath = (empty / "config" / "settings.json").string();
    EXPECT_NE(Settings::shared().loadProblem.find(expectedPath), std::string::npos) << Settings::shared().loadProblem;
    EXPECT_NE(said.find(expectedPath), std::string::npos) << said;
    EXPECT_TRUE(Settings::shared().api_host.empty());
    std::filesystem::remove_all(empty);
}

TEST_F(SettingsTest, DefaultsComeFromTheSettingsFile)
{
    Settings::reload();
    const Settings& s = Settings::shared();
    EXPECT_EQ(s.sign_prefix.size(), 5u);
    EXPECT_EQ(s.sign_suffix.size(), 5u);
    EXPECT_EQ(s.qq_app_id, "3049726158");
    EXPECT_EQ(s.push_app_key, "d07c3e9a5b81f46e2a0c97b3");
    EXPECT_EQ(s.screen_width, 375);
}

TEST_F(SettingsTest, TheSampleStorePagesNameNoRealProduct)
{
    Settings::reload();
    // The product's id comes with a deployment's own settings; the sample's is all zeros, so no
    // one is sent to some other program's page.
    for (const std::string& url : { Settings::shared().app_store_url, Settings::shared().app_store_review_url }) {
        SCOPED_TRACE(url);
        size_t id = url.rfind("id");
        ASSERT_NE(id, std::string::npos);
        std::string digits = url.substr(id + 2);
        if (!digits.empty() && digits[0] == '=')
            digits.erase(0, 1);
        EXPECT_EQ(digits, std::string(10, '0'));
    }
}

TEST_F(SettingsTest, OverrideFileReplacesOnlyItsKeys)
{
    setenv("VARDLY_SETTINGS", writeOverride(R"({"api_host":"http://127.0.0.1:9","debug":true})").c_str(), 1);
    Settings::reload();
    EXPECT_EQ(Settings::shared().api_host, "http://127.0.0.1:9");
    EXPECT_TRUE(Settings::shared().debug);
    EXPECT_EQ(Settings::shared().qq_app_id, "3049726158");
}

TEST_F(SettingsTest, BrokenOverrideFileIsIgnoredNotFatal)
{
    setenv("VARDLY_SETTINGS", writeOverride("{not json").c_str(), 1);
    EXPECT_NO_THROW(Settings::reload());
    EXPECT_EQ(Settings::shared().qq_app_id, "3049726158");
}
