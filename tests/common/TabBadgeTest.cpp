#include "common/TabBadge.h"

#include <gtest/gtest.h>

TEST(TabBadgeTest, OnlyAPositiveCountShows)
{
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        { "5", "5" },
        { "2147483647", "2147483647" },
        { "123456789012345678901234567890", "123456789012345678901234567890" },
        { "007", "7" },
        { "0", std::nullopt },
        { "000", std::nullopt },
        { "-3", std::nullopt },
        { "", std::nullopt },
        { "2.5", std::nullopt },
        // Read as the app reads every number: blanks before it, a sign and a fraction of zeros.
        { " 5", "5" },
        { "+5", "5" },
        { "5.0", "5" },
        { "5.00", "5" },
        { "05.0", "5" },
        { "0.0", std::nullopt },
        { "-0", std::nullopt },
        { "1e3", std::nullopt },
        { ".5", std::nullopt },
        { "<null>", std::nullopt },
    };
    for (const auto& [count, badge] : cases)
        EXPECT_EQ(TabBadge::forCount(count), badge) << count;
}

TEST(TabBadgeTest, RaisingNeverOverflows)
{
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        { std::nullopt, "1" },
        { "2", "3" },
        { "9", "10" },
        { "199", "200" },
        { "2147483647", "2147483648" },
        { "9223372036854775807", "9223372036854775808" },
        { "99999999999999999999", "100000000000000000000" },
        { "-3", "1" },
        { "abc", "1" },
        { "5.0", "6" },
    };
    for (const auto& [badge, raised] : cases)
        EXPECT_EQ(TabBadge::raised(badge), raised) << badge.value_or("none");
}
