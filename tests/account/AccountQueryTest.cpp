#include "account/AccountQuery.h"

#include <gtest/gtest.h>

TEST(AccountQuery, EachValueIsEscapedOnItsOwn)
{
    const std::pair<std::string, std::string> cases[] = {
        { "13800138000", "13800138000" },
        { "aZ09-._~", "aZ09-._~" },
        { "1&a=b", "1%26a%3Db" },
        { "a b+c/d?e#f%", "a%20b%2Bc%2Fd%3Fe%23f%25" },
        { "小薇", "%E5%B0%8F%E8%96%87" },
        { "", "" },
    };
    for (const auto& [value, escaped] : cases)
        EXPECT_EQ(escapeQueryValue(value), escaped) << value;
}

TEST(AccountQuery, BuildsThePathWithItsMembersInOrder)
{
    EXPECT_EQ(accountQuery("user/sendcode", { { "phone", "13800138000" } }), "user/sendcode?phone=13800138000");
    EXPECT_EQ(accountQuery("user/register", { { "phone", "1" }, { "code", "1&x=2" }, { "pwd", "ab" } }),
        "user/register?phone=1&code=1%26x%3D2&pwd=ab");
    EXPECT_EQ(accountQuery("user/getVersion", {}), "user/getVersion");
}
