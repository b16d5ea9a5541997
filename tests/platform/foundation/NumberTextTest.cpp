#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

TEST(NumberText, ANumberFromAReplyIsWrittenInDecimalNeverWithAnExponent)
{
    struct Case {
        const char* json;
        const char* text;
    };
    const Case cases[] = {
        { "200000.0", "200000" },
        { "300000.0", "300000" },
        { "1e21", "1000000000000000000000" },
        { "1.5E2", "150" },
        { "0.1", "0.1" },
        { "1234.5", "1234.5" },
        { "-0.0", "0" },
        { "0.0", "0" },
        { "1e-7", "0.0000001" },
        { "-2.5e-3", "-0.0025" },
        { "0.30000000000000004", "0.30000000000000004" },
        { "1234", "1234" },
        { "-3", "-3" },
        { "0", "0" },
        { "18446744073709551615", "18446744073709551615" },
        { "-9223372036854775808", "-9223372036854775808" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(fnd::describe(fnd::Value::parse(c.json)), c.text) << c.json;

    // The extremes still read back as the same double.
    for (double extreme : { std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min() }) {
        const std::string text = fnd::describe(fnd::Value(extreme));
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_EQ(fnd::DecimalNumber::leading(text).value(), extreme) << text;
    }
}

TEST(NumberText, TheDecimalNumberATextStartsWith)
{
    struct Case {
        const char* text;
        bool found;
        double value;
        int64_t integer;
        std::optional<int64_t> cents;
    };
    const Case cases[] = {
        { "1234.5", true, 1234.5, 1234, 123450 },
        { "1234.5元", true, 1234.5, 1234, 123450 },
        { "1e3", true, 1000, 1, 100000 },
        { "1.5E2", true, 150, 1, 15000 },
        { "2e+05", true, 200000, 2, 20000000 },
        { "25e-1", true, 2.5, 25, 250 },
        { "49.996", true, 49.996, 49, 4999 },
        { "-3", true, -3, -3, -300 },
        { "-0.015", true, -0.015, 0, -1 },
        { "  +7abc", true, 7, 7, 700 },
        { "\n\t0.50", true, 0.5, 0, 50 },
        { ".5", true, 0.5, 0, 50 },
        { "7.", true, 7, 7, 700 },
        { "1e", true, 1, 1, 100 },
        { "1e+", true, 1, 1, 100 },
        { "1.2.3", true, 1.2, 1, 120 },
        { "12 3", true, 12, 12, 1200 },
        { "1e-999999999999", true, 0, 1, 0 },
        { "1e400", true, std::numeric_limits<double>::infinity(), 1, std::nullopt },
        { "-1e400", true, -std::numeric_limits<double>::infinity(), -1, std::nullopt },
        { "99999999999999999999", true, 1e20, std::numeric_limits<int64_t>::max(), std::nullopt },
        { "-99999999999999999999", true, -1e20, std::numeric_limits<int64_t>::min(), std::nullopt },
        { "0e999999999999", true, 0, 0, 0 },
        { "abc", false, 0, 0, 0 },
        { "元1234", false, 0, 0, 0 },
        { "", false, 0, 0, 0 },
        { "-", false, 0, 0, 0 },
        { ".", false, 0, 0, 0 },
        { "+.e5", false, 0, 0, 0 },
        { "0x1A", true, 0, 0, 0 },
        { "inf", false, 0, 0, 0 },
        { "nan", false, 0, 0, 0 },
        { "５０", false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        const auto number = fnd::DecimalNumber::leading(c.text);
        EXPECT_EQ(number.found(), c.found) << c.text;
        EXPECT_DOUBLE_EQ(number.value(), c.value) << c.text;
        EXPECT_EQ(number.integerValue(), c.integer) << c.text;
        EXPECT_EQ(number.scaledTruncated(2), c.cents) << c.text;
    }
    EXPECT_EQ(fnd::DecimalNumber::leading("  -1.5E2x").text(), "-1.5E2");
    EXPECT_TRUE(std::isinf(fnd::DecimalNumber::leading("1e39").floatValue()));
    EXPECT_FLOAT_EQ(fnd::DecimalNumber::leading("12.75").floatValue(), 12.75f);
}

}
