/*
 * Checks how the activity, video and comment models fill themselves from a server dictionary
 * through setValuesForKeysWithDictionary. Each known key lands in a string property, numbers are
 * stored as their text, unknown keys are skipped, and absent or null keys leave the property as
 * nullopt. The activity model also turns the dollar signs of wantInfo into line breaks through
 * wantInfoLines, and keeps joinPerson as a list that any value other than an array empties. Each
 * test builds a fresh model, so no state passes from one test to the next.
 */
#include "activities/VDCollectVideoActivityModel.h"
#include "activities/VDCollectionVideoInfoModel.h"
#include "activities/VDVideoCommentModel.h"

#include <gtest/gtest.h>

using fnd::Value;

TEST(VDCollectVideoActivityModelTest, FillsKnownKeysAndIgnoresTheRest)
{
    VDCollectVideoActivityModel activity;
    Value reply = {
        { "Id", 7 },
        { "author", "Vardly官方" },
        { "money", 5000 },
        { "joinCount", "3" },
        { "beginTime", "2016-03-01 00:00:00" },
        { "endTime", "2099-06-30 23:59:59" },
        { "showUrl", "http://h/img/a.png" },
        { "dayNews", Value::array({ 1, 2 }) },
        { "unknown", { { "nested", true } } },
    };

    // The fill reports true for an object reply; the test stops here if it doesn't, since every
    // check below reads the filled fields.
    ASSERT_TRUE(activity.setValuesForKeysWithDictionary(reply));

    EXPECT_EQ(activity.Id, "7");           // numbers are kept as their text
    EXPECT_EQ(activity.author, "Vardly官方");
    EXPECT_EQ(activity.money, "5000");
    EXPECT_EQ(activity.joinCount, "3");
    EXPECT_EQ(activity.beginTime, "2016-03-01 00:00:00");
    EXPECT_EQ(activity.endTime, "2099-06-30 23:59:59");
    EXPECT_EQ(activity.showUrl, "http://h/img/a.png");
    EXPECT_EQ(activity.title, std::nullopt);   // no title: stays empty
    // The reply has a dayNews array and a nested unknown object but no joinPerson key, so the
    // participant list keeps its empty default.
    EXPECT_TRUE(activity.joinPerson.empty());
}

TEST(VDCollectVideoActivityModelTest, HeadurlAndHeadUrlAreDistinctKeys)
{
    VDCollectVideoActivityModel onlyUpper;
    onlyUpper.setValuesForKeysWithDictionary({ { "headUrl", "http://h/u.png" } });
    EXPECT_EQ(onlyUpper.headUrl, "http://h/u.png");
    // Key matching is case-sensitive: each spelling fills only its own property and leaves the
    // other as nullopt.
    EXPECT_EQ(onlyUpper.headurl, std::nullopt);

    VDCollectVideoActivityModel onlyLower;
    onlyLower.setValuesForKeysWithDictionary({ { "headurl", "http://h/l.png" } });
    EXPECT_EQ(onlyLower.headurl, "http://h/l.png");
    EXPECT_EQ(onlyLower.headUrl, std::nullopt);
}

TEST(VDCollectVideoActivityModelTest, WantInfoDollarSignsAreLineBreaks)
{
    struct Case {
        const char* wantInfo;
        const char* lines;
    };
    const Case cases[] = {
        { "1.时长$2.内容$3.本人", "1.时长\n2.内容\n3.本人" },
        { "一行", "一行" },
        { "$", "\n" },
        { "", "" },
    };
    for (const auto& c : cases) {
        VDCollectVideoActivityModel activity;
        activity.wantInfo = c.wantInfo;
        EXPECT_EQ(activity.wantInfoLines(), c.lines) << c.wantInfo;
    }
    // A model whose wantInfo was never set gives the same empty text as one set to "".
    EXPECT_EQ(VDCollectVideoActivityModel().wantInfoLines(), "");
}

TEST(VDCollectVideoActivityModelTest, JoinPersonKeepsTheParticipantsInOrder)
{
    VDCollectVideoActivityModel activity;
    activity.setValuesForKeysWithDictionary({ { "joinPerson",
        Value::array({ { { "userHead", "http://h/1.png" } }, Value::object(), { { "userHead", "http://h/3.png" } } }) } });

    ASSERT_EQ(activity.joinPerson.size(), 3u);
    EXPECT_EQ(fnd::describeMember(activity.joinPerson[0], "userHead"), "http://h/1.png");
    // An empty object still counts as a participant, so positions stay aligned with the server's
    // list.
    EXPECT_EQ(fnd::describeMember(activity.joinPerson[1], "userHead"), "");   // placeholder avatar
    EXPECT_EQ(fnd::describeMember(activity.joinPerson[2], "userHead"), "http://h/3.png");

    // A later fill with something that is no list leaves nobody behind.
    for (const Value& notAList : { Value(nullptr), Value("x"), Value::object() }) {
        // The copy starts with the three participants, so an empty result proves the new value
        // cleared them rather than never filling them.
        VDCollectVideoActivityModel again = activity;
        again.setValuesForKeysWithDictionary({ { "joinPerson", notAList } });
        EXPECT_TRUE(again.joinPerson.empty()) << notAList.dump();
    }
}

TEST(VDCollectionVideoInfoModelTest, FillsEveryPropertyFromAListElement)
{
    VDCollectionVideoInfoModel video;
    ASSERT_TRUE(video.setValuesForKeysWithDictionary({
        { "Id", "1" },
        { "imageUrl", "http://h/img/video1.png" },
        { "nickName", "小薇主播" },
        { "userHead", "http://h/img/head.png" },
        { "videoUrl", "http://h/video/sample.mp4" },
        { "addTime", "2016-03-01 20:11" },
        { "actId", 1 },
        { "playNum", 108 },
        { "title", "唱一首《小幸运》" },
        { "extra", "ignored" },
    }));

    EXPECT_EQ(video.Id, "1");
    EXPECT_EQ(video.imageUrl, "http://h/img/video1.png");
    EXPECT_EQ(video.nickName, "小薇主播");
    EXPECT_EQ(video.userHead, "http://h/img/head.png");
    EXPECT_EQ(video.videoUrl, "http://h/video/sample.mp4");
    EXPECT_EQ(video.addTime, "2016-03-01 20:11");
    EXPECT_EQ(video.actId, "1");
    EXPECT_EQ(video.playNum, "108");
    EXPECT_EQ(video.title, "唱一首《小幸运》");

    // An array is no dictionary, so the fill reports false.
    EXPECT_FALSE(VDCollectionVideoInfoModel().setValuesForKeysWithDictionary(Value::array()));
}

TEST(VDVideoCommentModelTest, FillsFromACommentListElement)
{
    VDVideoCommentModel comment;
    comment.setValuesForKeysWithDictionary({
        { "Id", 101 },
        { "addTime", "2016-03-02 21:00" },
        { "comment", "太好听了！" },
        { "nickName", "路人甲" },
        { "userHead", nullptr },
        { "color", "ffffff" },
        { "showTime", 1.5 },
    });

    EXPECT_EQ(comment.Id, "101");
    EXPECT_EQ(comment.addTime, "2016-03-02 21:00");
    EXPECT_EQ(comment.comment, "太好听了！");
    EXPECT_EQ(comment.nickName, "路人甲");
    // A JSON null leaves the property unset instead of storing any text.
    EXPECT_EQ(comment.userHead, std::nullopt);
    EXPECT_EQ(comment.color, "ffffff");
    // A fractional number is kept as its text too, so 1.5 becomes "1.5".
    EXPECT_EQ(comment.showTime, "1.5");
}
