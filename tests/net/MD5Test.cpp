#include "net/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MD5, PublishedTestVectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
          "57edf4a22be3c955ac49da2e2107b67a" },
    };
    for (const auto& [text, digest] : vectors)
        EXPECT_EQ(MD5(text), digest) << '"' << text << '"';
}

TEST(MD5, PasswordsTravelAsMD5OfMD5)
{
    EXPECT_EQ(MD5(MD5("123456")), "14e1b600b1fd579f47433b88e8d85291");
}

TEST(MD5, HashesUtf8BytesAndStopsAtTheFirstZeroByte)
{
    EXPECT_EQ(MD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    EXPECT_EQ(MD5(std::string("abc\0def", 7)), MD5("abc"));
    EXPECT_EQ(MD5(std::string("\0abc", 4)), MD5(""));
}

}
