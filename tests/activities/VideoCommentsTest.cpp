/*
 * Checks the VideoComments helpers that turn a comment-list reply into rows, timed bullet comments
 * and a like state. A bullet comment is described by an attribute string whose first field is its
 * moment in milliseconds and whose last fields are the colour and the comment Id. The user's own
 * comment gets a string of its own, one second after the posted position. Further tests cover the
 * 30-unit cut, recognising a posted comment in a later list by Id or by author, text and moment,
 * and taking it out and putting it back at the same index.
 */
#include "activities/VideoComments.h"

#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using fnd::Value;

// showTime may be a string or a number; "" and "abc" read as 0, while "7s" keeps its leading 7 and
// gives 7000.
TEST(VideoCommentsTest, ListedCommentsBecomeTimedBulletComments)
{
    struct Case {
        Value showTime;
        const char* p;
    };
    const Case cases[] = {
        { "12.5", "12500,0,0,ff0000,7" },
        { "1.5", "1500,0,0,ff0000,7" },
        { 3, "3000,0,0,ff0000,7" },
        { 0.25, "250,0,0,ff0000,7" },
        { "", "0,0,0,ff0000,7" },
        { "abc", "0,0,0,ff0000,7" },
        { "7s", "7000,0,0,ff0000,7" },
    };
    for (const auto& c : cases) {
        Value element = { { "Id", 7 }, { "color", "ff0000" }, { "showTime", c.showTime } };
        EXPECT_EQ(VideoComments::listedCommentAttributes(element), c.p) << c.showTime.dump();
    }
}

TEST(VideoCommentsTest, OwnCommentAppearsASecondLaterExceptNearTheEnd)
{
    // 12.3 s gives 13.3 s, that is 13300 ms.
    EXPECT_EQ(VideoComments::ownCommentAttributes(12.3, 60), "13300,1,1,fe4b83,0111");
    // 59.0 plus one second would reach the 60 s length, so the comment keeps its own moment,
    // 59000.
    EXPECT_EQ(VideoComments::ownCommentAttributes(59.0, 60), "59000,1,1,fe4b83,0111");
    // 58.7 plus one second is 59.7, still below 60, so it moves: 59700.
    EXPECT_EQ(VideoComments::ownCommentAttributes(58.7, 60), "59700,1,1,fe4b83,0111");
    EXPECT_EQ(VideoComments::ownCommentAttributes(0.05, 60), "1050,1,1,fe4b83,0111");
}

TEST(VideoCommentsTest, ReplyGivesRowsBulletCommentsAndLikes)
{
    Value reply = {
        { "errorcode", "00000:ok" },
        { "total", "3" },
        { "isHeart", "1" },
        { "goodNum", 12 },
        { "result", Value::array({
            { { "Id", "101" }, { "comment", "太好听了！" }, { "nickName", "路人甲" }, { "color", "ffffff" }, { "showTime", "1.5" } },
            "not a comment",
            { { "Id", "102" }, { "comment", "主播加油" }, { "color", "ffcc00" }, { "showTime", "3" } },
        }) },
    };
    VideoComments list = VideoComments::fromReply(reply);
    EXPECT_EQ(list.islike, 1);
    EXPECT_EQ(list.likeCount, 12);
    ASSERT_EQ(list.comments.size(), 2u);
    ASSERT_EQ(list.danmakus.size(), 2u);
    EXPECT_EQ(list.comments[0]->nickName, "路人甲");
    EXPECT_EQ(*list.danmakus[0]->p, "1500,0,0,ffffff,101");
    EXPECT_EQ(*list.danmakus[0]->m, "太好听了！");
    // A comment without a nickName still gets its bullet comment.
    EXPECT_EQ(*list.danmakus[1]->p, "3000,0,0,ffcc00,102");

    // Without a positive total, or with "nothing stored", only the likes count.
    for (const Value& other : {
             // A total of "0" discards the result even though it holds comments.
             Value { { "errorcode", "00000:ok" }, { "total", "0" }, { "goodNum", "4" }, { "result", reply["result"] } },
             Value { { "errorcode", "10008" }, { "goodNum", "4" }, { "isHeart", "0" } },
             Value { { "errorcode", "00000:ok" }, { "total", "2" }, { "goodNum", "4" }, { "result", "none" } } }) {
        VideoComments none = VideoComments::fromReply(other);
        EXPECT_TRUE(none.comments.empty()) << other.dump();
        EXPECT_TRUE(none.danmakus.empty()) << other.dump();
        EXPECT_EQ(none.likeCount, 4) << other.dump();
    }
}

TEST(VideoCommentsTest, CommentsAreCutAtThirtyUnitsOnACharacterBoundary)
{
    const std::string thirty(30, 'a');
    EXPECT_EQ(VideoComments::cutComment(thirty), thirty);
    EXPECT_EQ(VideoComments::cutComment(thirty + "b"), thirty);
    // 29 letters then a character of two units: cutting at 30 would split it, so it goes whole.
    const std::string emoji = "\xF0\x9F\x98\x80";   // U+1F600
    // 29 plus 2 units would be 31, so the emoji goes, and the "b" after it too.
    EXPECT_EQ(VideoComments::cutComment(std::string(29, 'a') + emoji + "b"), std::string(29, 'a'));
    // 28 plus 2 is exactly 30, so the emoji stays and only the "b" is cut.
    EXPECT_EQ(VideoComments::cutComment(std::string(28, 'a') + emoji + "b"), std::string(28, 'a') + emoji);
    std::string chinese;
    for (int i = 0; i < 31; ++i)
        chinese += "好";
    // Each 好 is one unit, so 31 of them are cut to 30.
    EXPECT_EQ(ui::utf16::length(VideoComments::cutComment(chinese)), 30u);
}

TEST(VideoCommentsTest, APostedCommentIsKnownInAListByItsIdOrByAuthorTextAndMoment)
{
    auto listed = [](const char* id, const char* nickName, const char* comment, Value showTime) {
        auto model = std::make_shared<VDVideoCommentModel>();
        model->setValuesForKeysWithDictionary(
            { { "Id", id }, { "nickName", nickName }, { "comment", comment }, { "showTime", showTime } });
        return model;
    };
    const PostedComment withoutId { "小美", "抢先", 3.5 };
    PostedComment withId = withoutId;
    withId.id = "900";
    struct Case {
        const char* name;
        std::shared_ptr<VDVideoCommentModel> comment;
        // With an Id set, only an equal Id matches; without one, author, text and moment must all
        // match, the moment compared as a number so "3.500000", 3.5 and "3.5" agree and an empty
        // moment never does.
        bool isItWithoutId, isItWithId;
    } cases[] = {
        { "the same, moment as sent", listed("900", "小美", "抢先", "3.500000"), true, true },
        { "moment as a number", listed("900", "小美", "抢先", 3.5), true, true },
        { "moment to a tenth", listed("900", "小美", "抢先", "3.5"), true, true },
        { "another moment", listed("900", "小美", "抢先", "4.5"), false, true },
        { "no moment", listed("900", "小美", "抢先", ""), false, true },
        { "another author", listed("900", "小明", "抢先", "3.5"), false, true },
        { "another text", listed("900", "小美", "抢先!", "3.5"), false, true },
        { "another id", listed("901", "小美", "抢先", "3.5"), true, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withoutId.isListedAs(*c.comment), c.isItWithoutId) << c.name;
        EXPECT_EQ(withId.isListedAs(*c.comment), c.isItWithId) << c.name;
    }

    EXPECT_EQ(PostedComment::idFromReply({ { "errorcode", "00000:ok" }, { "result", { { "Id", 900 } } } }), "900");
    EXPECT_EQ(PostedComment::idFromReply({ { "errorcode", "00000:ok" }, { "result", { { "Id", "900" } } } }), "900");
    EXPECT_EQ(PostedComment::idFromReply({ { "errorcode", "00000:ok" }, { "result", { { "Id", "100" } } } }), "100");
    // An Id that is missing, null, blank or zero in any spelling, such as " 00 ", or a result that
    // is not an object, yields "".
    for (const Value& none : { Value { { "errorcode", "00000:ok" }, { "result", Value::object() } },
                               Value { { "errorcode", "00000:ok" }, { "result", { { "Id", nullptr } } } },
                               Value { { "errorcode", "00000:ok" }, { "result", { { "Id", " " } } } },
                               Value { { "errorcode", "00000:ok" }, { "result", { { "Id", 0 } } } },
                               Value { { "errorcode", "00000:ok" }, { "result", { { "Id", "0" } } } },
                               Value { { "errorcode", "00000:ok" }, { "result", { { "Id", " 00 " } } } },
                               Value { { "errorcode", "00000:ok" }, { "result", "900" } } })
        EXPECT_EQ(PostedComment::idFromReply(none), "") << none.dump();
}

TEST(VideoCommentsTest, ACommentTakenOutOfTheListGoesBackWhereItStood)
{
    Value reply = { { "errorcode", "00000:ok" }, { "total", "3" }, { "result", Value::array() } };
    for (const char* id : { "1", "2", "3" })
        reply["result"].push_back({ { "Id", id }, { "nickName", "小美" }, { "comment", "抢先" }, { "showTime", "2" } });
    VideoComments list = VideoComments::fromReply(reply);
    PostedComment posted { "小美", "抢先", 2 };
    posted.id = "2";
    auto taken = list.take(posted);
    ASSERT_TRUE(taken);
    // The second of three is taken, so its index is 1.
    EXPECT_EQ(taken->index, 1u);
    // The reply gave no colour, so the colour field is empty.
    EXPECT_EQ(*taken->danmaku->p, "2000,0,0,,2");
    ASSERT_EQ(list.comments.size(), 2u);
    EXPECT_EQ(list.danmakus.size(), 2u);
    // Once taken, the comment is no longer in the list, so a second take finds nothing.
    EXPECT_FALSE(list.take(posted)) << "taken once";
    list.putBack(std::move(*taken));
    ASSERT_EQ(list.comments.size(), 3u);
    EXPECT_EQ(list.comments[1]->Id, "2");
    // putBack restores the row and its bullet comment at index 1.
    EXPECT_EQ(*list.danmakus[1]->p, "2000,0,0,,2");
}

TEST(VideoCommentsTest, TheHeartIsLikedOrNot)
{
    for (const auto& [isHeart, liked] : std::initializer_list<std::pair<Value, int>> {
             { "0", 0 }, { "1", 1 }, { "2", 1 }, { "-1", 1 }, { 2, 1 }, { "", 0 }, { "no", 0 }, { nullptr, 0 },
             { true, 1 }, { false, 0 } }) {
        const Value reply = { { "errorcode", "00000:ok" }, { "isHeart", isHeart }, { "goodNum", "12" } };
        EXPECT_EQ(VideoComments::fromReply(reply).islike, liked) << isHeart.dump();
    }
}
