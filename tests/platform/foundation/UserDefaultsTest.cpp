#include "platform/foundation/UserDefaults.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using fnd::UserDefaults;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::resetForTesting(); }
    void TearDown() override { UserDefaults::resetForTesting(); }

    TempDataDir dir;
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromDisk)
{
    std::vector<uint8_t> bytes = { 0, 1, 2, 0xfe, 0xff, '"', '\\', '\n' };
    defaults.setObject("1", "isLogin");
    defaults.setObject("1.0.0", "isNewDownlod");
    defaults.setData(bytes, "userModel");
    defaults.setInteger(-42, "count");
    defaults.setBool(true, "flag");
    defaults.setObject("临时", "temp");
    defaults.removeObjectForKey("temp");
    EXPECT_TRUE(defaults.synchronize());

    UserDefaults::resetForTesting();

    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_EQ(defaults.stringForKey("isNewDownlod"), "1.0.0");
    EXPECT_EQ(defaults.dataForKey("userModel"), bytes);
    EXPECT_EQ(defaults.integerForKey("count"), -42);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_FALSE(defaults.objectForKey("temp"));
    EXPECT_FALSE(defaults.stringForKey("temp"));
    EXPECT_TRUE(defaults.objectForKey("userModel"));
}

TEST_F(UserDefaultsTest, EveryChangeReachesTheFileWithoutLeavingTemporaries)
{
    defaults.setObject("0", "isLogin");
    // No synchronize(): a process killed right after the change must not lose it.
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");

    auto parsed = fnd::Value::parse(readFile(UserDefaults::filePath()));
    EXPECT_EQ(parsed["isLogin"], "0");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
    auto perms = std::filesystem::status(UserDefaults::filePath()).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(UserDefaultsTest, TypedReadsOfOtherTypes)
{
    defaults.setObject("12abc", "s");
    defaults.setInteger(7, "i");
    defaults.setBool(false, "b");
    defaults.setData({ 'h', 'i' }, "d");

    EXPECT_EQ(defaults.integerForKey("s"), 12);
    EXPECT_TRUE(defaults.boolForKey("s"));
    EXPECT_EQ(defaults.stringForKey("i"), "7");
    EXPECT_EQ(defaults.stringForKey("b"), "0");
    EXPECT_FALSE(defaults.stringForKey("d"));
    EXPECT_FALSE(defaults.dataForKey("s"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndTheAppStartsClean)
{
    const std::pair<const char*, std::string> cases[] = {
        { "not JSON", "{\"isLogin\": \"1\"" },
        { "binary garbage", std::string("\x00\xff\x13garbage", 10) },
        { "JSON array", "[1,2,3]" },
        { "nested object", "{\"isLogin\": {\"a\": 1}}" },
        { "bad base64", "{\"userModel\": {\"$data\": \"!!!!\"}}" },
        { "null member", "{\"isLogin\": null}" },
    };
    for (const auto& [label, contents] : cases) {
        SCOPED_TRACE(label);
        std::filesystem::remove(dir.file("defaults.json.corrupt"));
        writeFile(dir.file("defaults.json"), contents);
        UserDefaults::resetForTesting();

        EXPECT_FALSE(defaults.objectForKey("isLogin"));
        EXPECT_FALSE(defaults.objectForKey("userModel"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json")));
        ASSERT_TRUE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
        EXPECT_EQ(readFile(dir.file("defaults.json.corrupt")), contents);

        // The clean start is usable and persists.
        defaults.setObject("1", "isLogin");
        UserDefaults::resetForTesting();
        EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    }
}

TEST_F(UserDefaultsTest, AnEmptyOrMissingFileIsAnEmptyStore)
{
    EXPECT_FALSE(defaults.objectForKey("isLogin"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json")));
    writeFile(dir.file("defaults.json"), "{}");
    UserDefaults::resetForTesting();
    EXPECT_FALSE(defaults.objectForKey("isLogin"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
}

TEST_F(UserDefaultsTest, ADifferentDataFolderIsADifferentStore)
{
    defaults.setObject("1", "isLogin");
    {
        TempDataDir other;
        EXPECT_FALSE(defaults.objectForKey("isLogin"));
        defaults.setObject("0", "isLogin");
    }
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
}

TEST_F(UserDefaultsTest, AnUnwritableFolderFailsSynchronizeWithoutThrowing)
{
    fnd::Settings::shared().data_dir = (dir.path() / "file-not-folder").string();
    writeFile(dir.path() / "file-not-folder", "x");
    UserDefaults::resetForTesting();
    defaults.setObject("1", "isLogin");
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_FALSE(defaults.synchronize());
}
