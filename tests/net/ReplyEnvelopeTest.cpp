/*
 * Checks how ReplyEnvelope reads a server reply. The errorcode is compared as text, result is
 * taken as it stands, and integer members such as total may come as numbers or as numeric strings.
 * A missing, unreadable or out-of-range value gives zero.
 */
#include "net/ReplyEnvelope.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplyEnvelope, ReadsCodeResultAndTotal)
{
    auto reply = fnd::Value::parse(R"({"errorcode":"00000:ok","result":[1,2],"total":"12"})");
    EXPECT_TRUE(ReplyEnvelope::isOk(reply));
    EXPECT_EQ(ReplyEnvelope::result(reply).size(), 2u);
    EXPECT_EQ(ReplyEnvelope::total(reply), 12);

    // Each pair is a reply and its expected total. A fraction is truncated (7.9 gives 7) and a
    // string's leading digits count ("31abc" gives 31). A non-numeric string, null, a missing
    // member, an array reply and 1e300, which is beyond long long, all give 0.
    const std::pair<const char*, long long> totals[] = {
        { R"({"total":7})", 7 }, { R"({"total":7.9})", 7 }, { R"({"total":"31abc"})", 31 },
        { R"({"total":"x"})", 0 }, { R"({"total":null})", 0 }, { R"({})", 0 }, { R"([1])", 0 },
        { R"({"total":1e300})", 0 },
    };
    for (const auto& [json, total] : totals)
        EXPECT_EQ(ReplyEnvelope::total(fnd::Value::parse(json)), total) << json;
    // Other counts are read the same way, each by its own name.
    auto counts = fnd::Value::parse(R"({"count":"5","goodNum":12,"isHeart":"1","total":"9"})");
    EXPECT_EQ(ReplyEnvelope::integerMember(counts, "count"), 5);
    EXPECT_EQ(ReplyEnvelope::integerMember(counts, "goodNum"), 12);
    EXPECT_EQ(ReplyEnvelope::integerMember(counts, "isHeart"), 1);
    EXPECT_EQ(ReplyEnvelope::integerMember(counts, "missing"), 0);
}

TEST(ReplyEnvelope, ErrorCodeIsComparedAsText)
{
    EXPECT_EQ(ReplyEnvelope::errorcode(fnd::Value::parse(R"({"errorcode":"10008"})")), ErrorCode::NothingStored);
    // A number the server might send still compares as its text.
    EXPECT_EQ(ReplyEnvelope::errorcode(fnd::Value::parse(R"({"errorcode":10011})")), ErrorCode::NoSuchUser);
    EXPECT_FALSE(ReplyEnvelope::isOk(fnd::Value::parse(R"({"result":{}})")));
    EXPECT_FALSE(ReplyEnvelope::isOk(fnd::Value()));
    EXPECT_TRUE(ReplyEnvelope::result(fnd::Value()).is_null());
}

}
