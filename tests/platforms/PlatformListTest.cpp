#include "platforms/PlatformList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records of every kind a hostile list may hold: each must read as the model filled at once.
TEST(PlatformListTest, ARecordReadsAsTheModelFilledFromItAtOnce)
{
    const std::string text = R"({"result": [
        {"platformId": "1", "type": "mobile", "state": "2", "plataName": "甲", "imageUrl": "http://x/1.png"},
        {"platformId": 7, "type": null, "state": -1, "need": 1.5},
        {"platformId": {"nested": 1}, "type": ["pc"], "state": true, "introduce": "i"},
        {"plataName": "\u7532\"", "state": null, "state": "1", "range": [1, {"a": "}"}]},
        {}
    ]})";
    const fnd::Value whole = fnd::Value::parse(text);
    auto reply = fnd::ListReply::parse(text, "result", "type");
    ASSERT_TRUE(reply);
    PlatformList list;
    for (size_t i = 0; i < reply->size(); ++i)
        list.pushRecord(reply, i);
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        VDPlatformModel eager;
        eager.setValuesForKeysWithDictionary(whole["result"][i]);
        ASSERT_TRUE(list[i]);
        EXPECT_EQ(*list[i], eager);
        EXPECT_EQ(list[i], list[i]) << "read once, kept";
    }
}

TEST(PlatformListTest, KeepsTheRepliesItsRecordsAreInAndTakesModelsAsTheyAre)
{
    std::weak_ptr<const fnd::ListReply> first;
    PlatformList list;
    {
        auto reply = fnd::ListReply::parse(R"({"result": [{"platformId": "a"}, {"platformId": "b"}]})", "result", "type");
        ASSERT_TRUE(reply);
        first = reply;
        for (size_t i = 0; i < reply->size(); ++i)
            list.pushRecord(reply, i);
    }
    auto made = std::make_shared<VDPlatformModel>();
    made->platformId = "c";
    list.push_back(made);
    ASSERT_FALSE(first.expired()) << "the list holds the reply its records are in";
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]->platformId, "b");
    EXPECT_EQ(list[2], made);
    list[0]->state = "1";
    EXPECT_EQ(list[0]->state, "1") << "a model once made is the one read after";

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(first.expired()) << "cleared, the list lets the reply go";
}

}
