#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

using fnd::Base64;

TEST(Base64, KnownVectorsRoundTrip)
{
    const std::pair<std::string, std::string> cases[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" },
        { "foob", "Zm9vYg==" }, { "fooba", "Zm9vYmE=" }, { "foobar", "Zm9vYmFy" },
    };
    for (const auto& [plain, encoded] : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64::encode(bytes), encoded);
        EXPECT_EQ(Base64::decode(encoded), bytes) << encoded;
    }
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(i));
    EXPECT_EQ(Base64::decode(Base64::encode(all)), all);
}

TEST(Base64, RejectsMalformedText)
{
    for (const char* bad : { "Zg", "Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "AB=C", "Zm 9v" })
        EXPECT_FALSE(Base64::decode(bad)) << bad;
}
