#include "platform/foundation/Logger.h"

#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include <vector>

using fnd::Logger;

TEST(Logger, FormatFillsEachPlaceholderWithTheArgumentsText)
{
    EXPECT_EQ(Logger::format("%@?uid=%@", "platform/getPlatform", std::string("12")), "platform/getPlatform?uid=12");
    EXPECT_EQ(Logger::format("n=%@ v=%@ b=%@", 3, fnd::Value(1.5), true), "n=3 v=1.5 b=1");
    EXPECT_EQ(Logger::format("%@ and %@", std::optional<std::string>()), "(null) and (null)");
    EXPECT_EQ(Logger::format("100% sure"), "100% sure");
    EXPECT_EQ(Logger::format("a finished line with %@ in it"), "a finished line with %@ in it");
}

TEST(Logger, WritesOnlyWhenDebugIsOn)
{
    bool saved = fnd::Settings::shared().debug;
    std::vector<std::string> lines;
    Logger::setSinkForTesting([&](const std::string& line) { lines.push_back(line); });

    fnd::Settings::shared().debug = false;
    fnd::debugLog("time == %@", "20261214");
    fnd::Settings::shared().debug = true;
    fnd::debugLog("url == %@", "http://host/path");

    Logger::setSinkForTesting({});
    fnd::Settings::shared().debug = saved;
    EXPECT_EQ(lines, (std::vector<std::string> { "url == http://host/path" }));
}
