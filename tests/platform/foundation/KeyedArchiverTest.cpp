#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <gtest/gtest.h>

using fnd::KeyedArchiver;
using fnd::KeyedUnarchiver;

namespace {

struct Record {
    std::optional<std::string> name;
    std::optional<std::string> note;
    int64_t count = 0;
    bool flag = false;

    void encodeWithCoder(KeyedArchiver& coder) const
    {
        coder.encodeObject(name, "name");
        coder.encodeObject(note, "note");
        coder.encodeInteger(count, "count");
        coder.encodeBool(flag, "flag");
    }
    void initWithCoder(const KeyedUnarchiver& coder)
    {
        name = coder.decodeObjectForKey("name");
        note = coder.decodeObjectForKey("note");
        count = coder.decodeIntegerForKey("count");
        flag = coder.decodeBoolForKey("flag");
    }
    bool operator==(const Record&) const = default;
};

KeyedArchiver::Bytes bytesOf(const std::string& text)
{
    return KeyedArchiver::Bytes(text.begin(), text.end());
}

}

TEST(KeyedArchiver, RoundTripKeepsValuesAndAbsentKeys)
{
    const Record cases[] = {
        { "主播", std::nullopt, 3, true },
        { std::nullopt, "", -9000000000, false },
        { "with \"quotes\" and \\ and \n", "x", 0, true },
        {},
    };
    for (const auto& original : cases) {
        auto data = KeyedArchiver::archivedDataWithRootObject(original);
        auto restored = KeyedUnarchiver::unarchiveObjectWithData<Record>(data);
        ASSERT_TRUE(restored);
        EXPECT_EQ(*restored, original);
    }
}

TEST(KeyedArchiver, FormatCarriesAVersionMarkAndLeavesAbsentKeysOut)
{
    Record record { "a", std::nullopt, 1, false };
    auto data = KeyedArchiver::archivedDataWithRootObject(record);
    auto json = fnd::Value::parse(data.begin(), data.end());
    EXPECT_EQ(json["$archiver"], "VardlyKeyedArchiver");
    EXPECT_EQ(json["$version"], 1);
    EXPECT_EQ(json["root"]["name"], "a");
    EXPECT_FALSE(json["root"].contains("note"));
}

TEST(KeyedArchiver, UnknownMissingOrMistypedKeysDecodeAsUnset)
{
    auto coder = KeyedUnarchiver::forReadingFromData(bytesOf(
        R"({"$archiver":"VardlyKeyedArchiver","$version":1,"root":{"name":5,"extra":"x","count":"7","flag":"1"}})"));
    ASSERT_TRUE(coder);
    EXPECT_FALSE(coder->decodeObjectForKey("name"));
    EXPECT_FALSE(coder->decodeObjectForKey("missing"));
    EXPECT_EQ(coder->decodeIntegerForKey("count"), 0);
    EXPECT_FALSE(coder->decodeBoolForKey("flag"));
    EXPECT_TRUE(coder->containsValueForKey("extra"));
}

TEST(KeyedArchiver, GarbageIsRefusedWithoutThrowing)
{
    const std::pair<const char*, std::string> cases[] = {
        { "empty", "" },
        { "not JSON", "hello" },
        { "truncated", R"({"$archiver":"VardlyKeyedArchiver","$version":1,"root":{"name":"a")" },
        { "binary", std::string("\x00\x01\xff\xfe\x80", 5) },
        { "JSON but no mark", R"({"name":"a"})" },
        { "other archiver", R"({"$archiver":"NSKeyedArchiver","$version":1,"root":{}})" },
        { "later version", R"({"$archiver":"VardlyKeyedArchiver","$version":2,"root":{}})" },
        { "version as text", R"({"$archiver":"VardlyKeyedArchiver","$version":"1","root":{}})" },
        { "root not an object", R"({"$archiver":"VardlyKeyedArchiver","$version":1,"root":[]})" },
        { "array", "[1,2]" },
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        EXPECT_NO_THROW({
            EXPECT_FALSE(KeyedUnarchiver::forReadingFromData(bytesOf(text)));
            EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData<Record>(bytesOf(text)), nullptr);
        });
    }
}

TEST(KeyedArchiver, InvalidUtf8IsStoredRatherThanThrown)
{
    Record record { std::string("a\xff" "b"), std::nullopt, 0, false };
    KeyedArchiver::Bytes data;
    ASSERT_NO_THROW(data = KeyedArchiver::archivedDataWithRootObject(record));
    auto restored = KeyedUnarchiver::unarchiveObjectWithData<Record>(data);
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->name);
    EXPECT_EQ(restored->name->front(), 'a');
    EXPECT_EQ(restored->name->back(), 'b');
}
