#include "platform/foundation/ListIndexSax.h"
#include "platform/foundation/ListIndexSimd.h"
#include "platform/foundation/ListReply.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace fnd {

// Where an index's parts lie, for failures.
void PrintTo(const ListIndex& index, std::ostream* out)
{
    auto span = [&](const ListIndex::Span& s) { *out << s.begin << "-" << s.end; };
    *out << (index.outerIsObject ? "object" : "no object") << ", members:";
    for (const auto& member : index.members) {
        *out << " \"" << member.key << "\" ";
        span(member.value);
        *out << (member.isList ? " (list)" : "");
    }
    *out << ", records:";
    for (const auto& record : index.records) {
        *out << " ";
        span(record.text);
        *out << " sort ";
        span(record.sort);
    }
}

}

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

// Whether the fast pass decides the text; when it does, its index is the reference pass's, and
// it leaves the text as it was.
bool fastPassDecides(const std::string& text)
{
    std::string read = text;
    const auto fast = fnd::ListIndexSimd::read(read, "result", "type");
    EXPECT_EQ(read, text);
    if (!fast)
        return false;
    const auto reference = fnd::ListIndexSax::read(text, "result", "type");
    EXPECT_TRUE(reference);
    if (reference) {
        EXPECT_EQ(*fast, *reference);
    }
    return true;
}

// Replies of every kind a hostile server may send: each record read, each sort member and the
// rest of the reply must be what a parse of the whole reply has in their places, whichever pass
// read the reply.
TEST(ListReplyTest, ReadsAsAParseOfTheWholeReply)
{
    struct Case {
        const char* name;
        std::string text;
        bool fast = true;   // read by the fast pass (otherwise by the reference pass)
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
        { "numbers of every form", R"({"result":[{"type":-0,"a":0.0,"b":-1.5E+10,"c":1e-400,"d":9223372036854775807,
            "e":-9223372036854775808,"f":1.7976931348623157e308,"g":0e99999,"h":4.9e-324,"i":1E-0002}],"z":-0.0e-0})" },
        { "exponents of many digits", R"({"result":[{"type":0e99999999999999999999999999,"n":1e-99999999999999999999999999}]})" },
        { "integers beyond 64 bits", R"({"result":[{"type":123456789012345678901234567890}],"n":-99999999999999999999})", false },
        { "an integer just beyond 64 bits", R"({"result":[{"type":"pc","n":18446744073709551616}]})", false },
        { "escapes of every kind", R"({"result":[{"type":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00\u0000","a\u0000":1}],"\u20ac":"\uDBFF\uDFFF"})" },
        { "text of every length of character", "{\"result\":[{\"type\":\"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbd\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\",\"名\":\"€𝄞\"}]}" },
        { "names given twice: the last counts", R"({"errorcode":"1","errorcode":"00000:ok","result":[{"type":"pc","type":{"a":1},"type":"mobile"},
            {"type":"pc","type":null}],"total":1,"total":[2]})" },
        { "nulls in every place", R"({"errorcode":null,"result":[null,{"type":null},{"x":null,"type":[null]}]})" },
        { "a list that is null", R"({"errorcode":"00000:ok","result":null})" },
        { "a byte order mark", "\xEF\xBB\xBF{\"result\":[{\"type\":\"pc\"}]}", false },
        { "a NUL after the reply ends the text", std::string("{\"result\":[{\"type\":\"pc\"}]}\0{{{", 30), false },
        { "a list given twice: the last counts", R"({"result":[{"type":"pc"}],"result":[{"type":"mobile"},{"type":"g"}]})" },
        { "a list then no list", R"({"result":[{"type":"pc"}],"result":"none"})" },
        { "no list then a list", R"({"result":{"a":1},"result":[{"type":"pc"}]})" },
        { "the list under an escaped name", R"({"r\u0065sult":[{"type":"pc"}],"errorcode":"00000:ok"})" },
        { "no list", R"({"errorcode":"10008"})" },
        { "a list that is an object", R"({"errorcode":"00000:ok","result":{"type":"pc"}})" },
        { "an empty list", R"({"errorcode":"00000:ok","result":[]})" },
        { "an empty reply", "{}" },
        { "a reply that is a list", R"([{"type":"pc"},{"result":[]}])", false },
        { "a record nested to the limit", R"({"result":[{"type":"pc","deep":)" + nested(fnd::maxJsonDepth - 3) + "}]}" },
        { "a member nested to the limit", R"({"result":[],"deep":)" + nested(fnd::maxJsonDepth - 1) + "}" },
        { "members of every kind", R"({"a":null,"b":true,"c":"x","d":[1,[2]],"e":{"f":{}},"result":[{"type":"pc"}],"g":0})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Whole whole = wholeParse(c.text);
        ASSERT_FALSE(whole.envelope.is_discarded());
        std::string why = "unset";
        auto reply = fnd::ListReply::parse(c.text, "result", "type", &why);
        ASSERT_TRUE(reply) << why;
        EXPECT_EQ(fastPassDecides(c.text), c.fast);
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

// What a parse refuses is refused, in the parse's words, and never by the fast pass alone; a
// reply that is neither an object nor a list is no reply, without a reason.
TEST(ListReplyTest, RefusesWhatAParseRefuses)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "not json", "<html>oops</html>" },
        { "nothing", "" },
        { "only white space", " \r\n\t" },
        { "truncated", R"({"errorcode":"00000:ok","result":[{"type":"pc"})" },
        { "trailing text", R"({"result":[]} x)" },
        { "a second reply", R"({"result":[]}{"result":[]})" },
        { "a bracket too many", R"({"result":[]}])" },
        { "a comment", R"({"result":[] /* */})" },
        { "white space that JSON has not", "\f{\"result\":[]}\v" },
        { "a half byte order mark", "\xEF\xBB{\"result\":[]}" },
        { "a comma too many in a list", R"({"result":[{"type":"pc"},]})" },
        { "a comma too many in a record", R"({"result":[{"type":"pc",}]})" },
        { "no colon", R"({"result":[{"type" "pc"}]})" },
        { "no comma", R"({"result":[{"type":"pc"} {"type":"pc"}]})" },
        { "brackets that do not match", R"({"result":[{"type":"pc"}}]})" },
        { "a name that is no text", R"({"result":[{type:"pc"}]})" },
        { "a broken literal", R"({"result":[{"type":nul}]})" },
        { "a literal run on", R"({"result":[{"type":truex}]})" },
        { "a number too large for a double", R"({"result":[{"type":"pc","n":1e400}]})" },
        { "an exponent too large for a double", R"({"result":[{"type":1e99999999999999999999999999}]})" },
        { "an integer too long for a double", R"({"result":[],"n":1)" + std::string(400, '0') + "}" },
        { "numbers JSON does not have", R"({"result":[{"type":01}]})" },
        { "a number without its fraction", R"({"result":[{"type":1.}]})" },
        { "a number without its exponent", R"({"result":[{"type":1e+}]})" },
        { "a number with a plus", R"({"result":[{"type":+1}]})" },
        { "a number run on", R"({"result":[{"type":1x}]})" },
        { "an unknown escape", R"({"result":[{"type":"\x41"}]})" },
        { "an escape of no hex digits", R"({"result":[{"type":"\u00zz"}]})" },
        { "a lone high surrogate", R"({"result":[{"type":"\ud800"}]})" },
        { "a high surrogate before no low one", R"({"result":[{"type":"\ud800\u0041"}]})" },
        { "a lone low surrogate", R"({"result":[{"type":"\udc00"}]})" },
        { "an escape in a name", R"({"result":[{"typ\e":"pc"}]})" },
        { "a control character in a text", "{\"result\":[{\"type\":\"p\x01\"}]}" },
        { "a NUL in a text", std::string("{\"result\":[{\"type\":\"p\0\"}]}", 26) },
        { "an overlong sequence", "{\"result\":[{\"type\":\"\xC0\x80\"}]}" },
        { "an encoded surrogate", "{\"result\":[{\"type\":\"\xED\xA0\x80\"}]}" },
        { "a character beyond Unicode", "{\"result\":[{\"type\":\"\xF4\x90\x80\x80\"}]}" },
        { "a lone continuation byte", "{\"result\":[{\"type\":\"\x80\"}]}" },
        { "a truncated sequence", "{\"result\":[{\"type\":\"\xE2\x82\"}]}" },
        { "a record nested too deep", R"({"result":[{"type":"pc","deep":)" + nested(fnd::maxJsonDepth - 2) + "}]}" },
        { "a member nested too deep", R"({"result":[],"deep":)" + nested(fnd::maxJsonDepth) + "}" },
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
        // Its length is checked before the fast pass.
        if (c.text.size() <= fnd::maxJsonBytes) {
            EXPECT_FALSE(fastPassDecides(c.text));
        }
    }
}

}
