#include "platform/foundation/ListReply.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string nested(size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

// What a parse of the whole reply gives: the records of its list (the elements that are
// objects), and the reply without the list.
struct Whole {
    fnd::Value envelope;
    std::vector<fnd::Value> records;
    bool hasList = false;
};

Whole wholeParse(const std::string& text)
{
    Whole whole;
    whole.envelope = fnd::parseJson(text);
    if (!whole.envelope.is_object())
        return whole;
    auto list = whole.envelope.find("result");
    if (list == whole.envelope.end() || !list->is_array())
        return whole;
    whole.hasList = true;
    for (const auto& element : *list) {
        if (element.is_object())
            whole.records.push_back(element);
    }
    whole.envelope.erase("result");
    return whole;
}

// Replies of every kind a hostile server may send: each record read, each sort member and the
// rest of the reply must be what a parse of the whole reply has in their places.
TEST(ListReplyTest, ReadsAsAParseOfTheWholeReply)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "records of every kind", R"({"errorcode":"00000:ok","perfected":1,"result":[
            {"platformId":"1","type":"mobile","state":"2","plataName":"甲"},
            {"platformId":7,"type":null,"state":-1,"need":1.5e3},
            {"platformId":{"nested":[1,{"a":"}"}]},"type":["pc"],"state":true},
            {"type":{"x":"mobile"}},{"type":12},{"type":-0.5},{"type":false},{"type":"m\u006fbile"},
            {"type":"pc","type":"mobile"},{"typ\u0065":"pc"},{"type":"\"pc\""},{},{"x":"type"}]})" },
        { "elements that are no records", R"({"result":[1,"{\"a\":1}",null,[{"type":"pc"}],true,{"type":"pc"},-2.5e-3,[],{}],"total":3})" },
        { "white space everywhere", " \n{ \"errorcode\" :\t\"00000:ok\" ,\r\n \"result\" : [ { \"type\" : \"pc\" , \"n\" : 1 } ,\n { \"type\" :  5 } ] , \"total\" : 10 } \n" },
        { "numbers end the members", R"({"total":1e3,"count":-7,"result":[{"type":3,"n":0},{"n":2.25,"type":1E-2}],"goodNum":18446744073709551615})" },
        { "a list given twice: the last counts", R"({"result":[{"type":"pc"}],"result":[{"type":"mobile"},{"type":"g"}]})" },
        { "a list then no list", R"({"result":[{"type":"pc"}],"result":"none"})" },
        { "no list then a list", R"({"result":{"a":1},"result":[{"type":"pc"}]})" },
        { "the list under an escaped name", R"({"r\u0065sult":[{"type":"pc"}],"errorcode":"00000:ok"})" },
        { "no list", R"({"errorcode":"10008"})" },
        { "a list that is an object", R"({"errorcode":"00000:ok","result":{"type":"pc"}})" },
        { "an empty list", R"({"errorcode":"00000:ok","result":[]})" },
        { "an empty reply", "{}" },
        { "a reply that is a list", R"([{"type":"pc"},{"result":[]}])" },
        { "a record nested to the limit", R"({"result":[{"type":"pc","deep":)" + nested(fnd::maxJsonDepth - 3) + "}]}" },
        { "members of every kind", R"({"a":null,"b":true,"c":"x","d":[1,[2]],"e":{"f":{}},"result":[{"type":"pc"}],"g":0})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Whole whole = wholeParse(c.text);
        ASSERT_FALSE(whole.envelope.is_discarded());
        std::string why = "unset";
        auto reply = fnd::ListReply::parse(c.text, "result", "type", &why);
        ASSERT_TRUE(reply) << why;
        EXPECT_EQ(reply->envelope(), whole.envelope);
        EXPECT_EQ(reply->hasList(), whole.hasList);
        ASSERT_EQ(reply->size(), whole.records.size());
        for (size_t i = 0; i < reply->size(); ++i) {
            SCOPED_TRACE(i);
            const fnd::Value& record = whole.records[i];
            EXPECT_EQ(reply->record(i), record);
            auto type = record.find("type");
            const fnd::Value sort = reply->sortValue(i);
            if (type == record.end()) {
                EXPECT_TRUE(sort.is_discarded());
            } else {
                EXPECT_EQ(sort, *type);
            }
            bool plain = false;
            const std::string_view text = reply->plainSortText(i, plain);
            if (plain) {
                ASSERT_TRUE(type != record.end() && type->is_string());
                EXPECT_EQ(text, type->get<std::string>());
            }
        }
    }
}

// What a parse refuses is refused, in the parse's words; a reply that is neither an object nor
// a list is no reply, without a reason.
TEST(ListReplyTest, RefusesWhatAParseRefuses)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "not json", "<html>oops</html>" },
        { "truncated", R"({"errorcode":"00000:ok","result":[{"type":"pc"})" },
        { "trailing text", R"({"result":[]} x)" },
        { "a comment", R"({"result":[] /* */})" },
        { "a record nested too deep", R"({"result":[{"type":"pc","deep":)" + nested(fnd::maxJsonDepth - 2) + "}]}" },
        { "30000 deep", R"({"errorcode":"00000:ok","version":)" + nested(30000) + "}" },
        { "longer than the limit", R"({"result":[{"type":")" + std::string(fnd::maxJsonBytes, 'x') + "\"}]}" },
        { "a bare number", "42" },
        { "a bare text", "\"result\"" },
        { "null", "null" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string whyWhole;
        const fnd::Value whole = fnd::parseJson(c.text, &whyWhole);
        ASSERT_TRUE(whole.is_discarded() || whole.is_primitive());
        std::string why = "unset";
        EXPECT_FALSE(fnd::ListReply::parse(c.text, "result", "type", &why));
        EXPECT_EQ(why, whyWhole);
    }
}

}
