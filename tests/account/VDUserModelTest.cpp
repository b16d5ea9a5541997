#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"

#include "platform/foundation/TempDataDir.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

using fnd::UserDefaults;
using fnd::Value;

namespace {

VDUserModel fullUser()
{
    VDUserModel user;
    user.cardNum = "110101199001011234";
    user.headpic = "http://upload.vardly.com/head/7.png";
    user.nickname = "小美";
    user.perfected = "1";
    user.phone = "13800138000";
    user.uid = "7";
    user.sex = "0";
    user.bankbind = "1";
    user.truename = "王小美";
    return user;
}

}

class VDUserModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::resetForTesting();
        AppDelegate::setShared(std::make_shared<AppDelegate>());
    }
    void TearDown() override
    {
        AppDelegate::setShared(nullptr);
        UserDefaults::resetForTesting();
    }

    TempDataDir dir;
};

TEST_F(VDUserModelTest, FillsFromAReplyWithUnknownMembersNumbersAndNull)
{
    VDUserModel user;
    user.truename = "kept when missing";
    user.headpic = "cleared by null";
    Value result = {
        { "uid", 1024 },
        { "phone", "13800138000" },
        { "sex", 1 },
        { "perfected", true },
        { "bankbind", 0.5 },
        { "headpic", nullptr },
        { "nickname", { { "nested", "object" } } },
        { "money", "99.00" },
        { "token", "ignored" },
        { "list", { 1, 2, 3 } },
    };

    ASSERT_TRUE(user.setValuesForKeysWithDictionary(result));

    EXPECT_EQ(user.uid, "1024");
    EXPECT_EQ(user.phone, "13800138000");
    EXPECT_EQ(user.sex, "1");
    EXPECT_EQ(user.perfected, "1");
    EXPECT_EQ(user.bankbind, "0.5");
    EXPECT_EQ(user.headpic, std::nullopt);
    EXPECT_EQ(user.nickname, std::nullopt);   // not a text: ignored
    EXPECT_EQ(user.truename, "kept when missing");
    EXPECT_EQ(user.cardNum, std::nullopt);
}

TEST_F(VDUserModelTest, ANonObjectResultChangesNothing)
{
    VDUserModel user = fullUser();
    for (const Value& result : { Value(nullptr), Value("text"), Value::array({ 1 }), Value(3) }) {
        EXPECT_FALSE(user.setValuesForKeysWithDictionary(result)) << result.dump();
        EXPECT_EQ(user, fullUser());
    }
}

TEST_F(VDUserModelTest, ArchiveUsesThePropertyNamesAsKeys)
{
    auto data = fullUser().archivedData();
    auto json = Value::parse(data.begin(), data.end());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json["root"].items())
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected = { "bankbind", "cardNum", "headpic", "nickname", "perfected",
                                          "phone", "sex", "truename", "uid" };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(json["root"]["nickname"], "小美");
}

TEST_F(VDUserModelTest, SurvivesTheUserDefaultsFileAndAFreshProcess)
{
    VDUserModel partial;
    partial.uid = "7";
    partial.phone = "13800138000";
    partial.truename = "";   // empty stays empty, not absent
    for (const VDUserModel& original : { fullUser(), partial }) {
        original.archiveToUserDefaults();
        UserDefaults::resetForTesting();   // what a new launch sees: only the file

        auto delegate = std::make_shared<AppDelegate>();
        AppDelegate::setShared(delegate);
        delegate->restoreUserModel();

        ASSERT_TRUE(delegate->userModel);
        EXPECT_EQ(*delegate->userModel, original);
        for (const auto& property : VDUserModel::properties)
            EXPECT_EQ((*delegate->userModel).*(property.member), original.*(property.member)) << property.key;
    }
}

TEST_F(VDUserModelTest, NoArchiveOrAnUnreadableOneStartsSignedOut)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        { "nothing stored", [] {} },
        { "corrupt defaults file",
          [&] {
              fullUser().archiveToUserDefaults();
              std::ofstream(dir.file("defaults.json"), std::ios::trunc) << "{\"userModel\": {\"$data\": ";
          } },
        { "not an archive",
          [] { UserDefaults::standard().setData({ 'g', 'a', 'r', 'b' }, VDDefaultsKey::userModel); } },
        { "a string instead of data",
          [] { UserDefaults::standard().setObject("7", VDDefaultsKey::userModel); } },
        // A record that names nobody signs nobody in.
        { "a record without a uid", [] { VDUserModel().archiveToUserDefaults(); } },
    };
    for (const auto& [label, prepare] : cases) {
        SCOPED_TRACE(label);
        std::filesystem::remove(dir.file("defaults.json"));
        UserDefaults::resetForTesting();
        prepare();
        UserDefaults::resetForTesting();

        auto delegate = std::make_shared<AppDelegate>();
        AppDelegate::setShared(delegate);
        EXPECT_NO_THROW(delegate->restoreUserModel());
        EXPECT_EQ(delegate->userModel, nullptr);
    }
}

TEST_F(VDUserModelTest, TheThreeDefaultsKeys)
{
    EXPECT_STREQ(VDDefaultsKey::userModel, "userModel");
    EXPECT_STREQ(VDDefaultsKey::isLogin, "isLogin");
    EXPECT_STREQ(VDDefaultsKey::isNewDownlod, "isNewDownlod");
}

// The longest record a sign-in or a refresh takes, of texts whose every byte the file must escape.
TEST_F(VDUserModelTest, TheLargestRecordTakenFromAReplySurvivesARestart)
{
    auto longest = [](std::string_view key, size_t extra) {
        return std::string(VDUserModel::maxBytes(key) + extra, '\x01');
    };
    Value largest = Value::object();
    for (const auto& property : VDUserModel::properties)
        largest[property.key] = longest(property.key, 0);
    EXPECT_GT(VDUserModel::maxBytes("headpic"), VDUserModel::maxBytes("nickname")) << "an address may be longer";

    auto user = VDUserModel::signedInFrom(largest);
    ASSERT_TRUE(user);
    UserDefaults::standard().setObject("1", VDDefaultsKey::isLogin);
    EXPECT_TRUE(user->archiveToUserDefaults());
    UserDefaults::resetForTesting();
    auto delegate = std::make_shared<AppDelegate>();
    AppDelegate::setShared(delegate);
    delegate->restoreUserModel();
    ASSERT_TRUE(delegate->userModel);
    EXPECT_EQ(*delegate->userModel, *user);
    EXPECT_EQ(UserDefaults::standard().stringForKey(VDDefaultsKey::isLogin), "1");

    // A byte more in any one member, and the record is not taken, as one naming no user is not.
    for (const auto& property : VDUserModel::properties) {
        SCOPED_TRACE(property.key);
        Value over = largest;
        over[property.key] = longest(property.key, 1);
        EXPECT_FALSE(VDUserModel::signedInFrom(over));
        VDUserModel same = *user;
        EXPECT_FALSE(same.refreshFrom(over));
        EXPECT_EQ(same, *user) << "a refused refresh changes nothing";
    }
    // Numbers are taken as their text.
    Value numeric = largest;
    numeric["uid"] = 12345678901234LL;
    EXPECT_TRUE(VDUserModel::signedInFrom(numeric));
}
