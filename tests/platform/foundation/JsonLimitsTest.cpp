#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonLimitsTest, NestingAndSizeAreCheckedBeforeParsing)
{
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        { "at the depth limit", nested(fnd::maxJsonDepth), true },
        { "one deeper", nested(fnd::maxJsonDepth + 1), false },
        { "30000 deep", R"({"version":)" + nested(30000) + "}", false },
        { "brackets inside strings do not count", R"({"a":")" + std::string(1000, '[') + R"(\"[["})", true },
        { "longer than the limit", "\"" + std::string(fnd::maxJsonBytes, 'x') + "\"", false },
        { "not json", "{\"a\":", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto value = fnd::parseJson(c.text, &why);
        EXPECT_EQ(!value.is_discarded(), c.parses) << why;
        EXPECT_EQ(why.empty(), c.parses) << why;
        if (!c.parses) {
            EXPECT_THROW(fnd::parseJsonOrThrow(c.text), std::invalid_argument);
        }
    }
    EXPECT_EQ(fnd::jsonNestingDepth(R"({"a":[1,{"b":[]}]})"), 4u);
}

TEST(JsonLimitsTest, FilesOfTheAppAreReadWithinTheLimits)
{
    std::string deep = nested(30000);
    fnd::Settings settings;
    EXPECT_THROW(settings.applyJson(R"({"api_host":"http://x","extra":)" + deep + "}"), std::exception);
    EXPECT_TRUE(settings.api_host.empty()) << "a refused file changes nothing";

    std::string archive = std::string(R"({"$archiver":")") + fnd::KeyedArchiver::kArchiverName + R"(","$version":)"
        + std::to_string(fnd::KeyedArchiver::kVersion) + R"(,"root":{"x":)" + deep + "}}";
    fnd::KeyedArchiver::Bytes bytes(archive.begin(), archive.end());
    EXPECT_FALSE(fnd::KeyedUnarchiver::forReadingFromData(bytes).has_value());
}

}
