#include "platform/foundation/Bundle.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>

using fnd::Bundle;

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resources = dir.path() / "resources";
        std::filesystem::create_directories(resources / "images");
        fnd::Settings::shared().resources_dir = resources.string();
        Bundle::main().reload();
    }
    void TearDown() override
    {
        Bundle::main().setShortVersionStringForTesting(std::nullopt);
        Bundle::main().reload();
    }
    void write(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path) << text;
    }

    TempDataDir dir;
    std::filesystem::path resources;
};

TEST_F(BundleTest, ShortVersionComesFromTheInfoDictionaryAndCanBeOverridden)
{
    write(resources / "Info.json", R"({"CFBundleShortVersionString":"1.2.1"})");
    EXPECT_EQ(Bundle::main().shortVersionString(), "1.2.1");
    Bundle::main().setShortVersionStringForTesting("1.0.9");
    EXPECT_EQ(Bundle::main().shortVersionString(), "1.0.9");
    Bundle::main().setShortVersionStringForTesting(std::nullopt);
    EXPECT_EQ(Bundle::main().shortVersionString(), "1.2.1");
}

TEST_F(BundleTest, MissingOrBrokenInfoDictionaryGivesNoVersion)
{
    EXPECT_EQ(Bundle::main().shortVersionString(), "");
    write(resources / "Info.json", "{broken");
    Bundle::main().reload();
    EXPECT_EQ(Bundle::main().shortVersionString(), "");
}

TEST_F(BundleTest, TheShippedInfoDictionaryNamesVersion100)
{
    fnd::Settings::shared().resources_dir = std::string(VARDLY_SOURCE_DIR) + "/resources";
    EXPECT_EQ(Bundle::main().shortVersionString(), "1.0.0");
}

TEST_F(BundleTest, PathForResourceStaysInsideTheResourceFolder)
{
    write(resources / "nav_back.png", "png");
    write(resources / "images" / "logo.png", "png");
    write(dir.path() / "outside.png", "png");

    EXPECT_EQ(Bundle::main().pathForResource("nav_back", "png"), (resources / "nav_back.png").string());
    EXPECT_EQ(Bundle::main().pathForResource("nav_back.png"), (resources / "nav_back.png").string());
    EXPECT_TRUE(Bundle::main().pathForResource("images/logo.png"));
    for (const char* name : { "missing.png", "", "images", "../outside.png", "images/../../outside.png",
                              "/etc/passwd" })
        EXPECT_FALSE(Bundle::main().pathForResource(name)) << name;
}
