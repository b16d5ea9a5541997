#include "net/NetworkDate.h"

#include "devserver/DevServer.h"
#include "net/DeviceZone.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Settings.h"
#include "platform/http/SilentPort.h"
#include "platform/http/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class NetworkDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = fnd::Settings::shared();
        server.start();
        server.applyToSettings();
    }
    void TearDown() override
    {
        fnd::DateFormatter::setWallNowOverride(std::nullopt);
        fnd::Settings::shared() = saved;
    }

    fnd::Settings saved;
    devserver::DevServer server;
};

TEST_F(NetworkDateTest, ServedDateIsShiftedToUtcPlus8WhateverTheDeviceZone)
{
    struct Case {
        const char* header;
        const char* expected;
    };
    const Case cases[] = {
        { "Sun, 06 Nov 1994 08:49:37 GMT", "19941106" },
        { "Sun, 06 Nov 1994 16:30:00 GMT", "19941107" },   // already the next day at UTC+8
        { "Sun, 06 Nov 1994 15:59:59 GMT", "19941106" },
        { "Sun, 27 Mar 2022 01:30:00 GMT", "20220327" },   // a daylight-saving night in Europe
    };
    for (const char* zone : { "UTC", "America/New_York", "Asia/Tokyo", "Europe/Berlin", "Asia/Shanghai" }) {
        DeviceZone device(zone);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.header);
            server.setDateHeader(c.header);
            EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), c.expected);
        }
    }
    server.setDateHeader("Sun, 06 Nov 1994 16:30:00 GMT");
    EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyy-MM-dd HH:mm"), "1994-11-07 00:30");
}

// Device locales whose calendar or digits differ from what the server compares.
const char* const otherLocales[] = { "th_TH@calendar=buddhist", "th_TH_TH", "ar_EG", "fa_IR", "zh_CN@calendar=chinese" };

TEST_F(NetworkDateTest, TheDateIsGregorianWithAsciiDigitsInEveryLocale)
{
    server.setDateHeader("Sun, 06 Nov 1994 16:30:00 GMT");
    fnd::DateFormatter::setWallNowOverride(784152000);
    for (const char* locale : otherLocales) {
        SCOPED_TRACE(locale);
        fnd::DateFormatter::setDeviceLocale(locale);
        EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), "19941107");
        EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyy-MM-dd HH:mm"), "1994-11-07 00:30");
        EXPECT_EQ(NetworkDate::deviceDate("yyyyMMdd"), "19941107");
    }
    fnd::DateFormatter::setDeviceLocale("");
}

TEST_F(NetworkDateTest, HeadersThatArrivedInFullAnswerEvenWhenTheBodyStalls)
{
    TestServer stalling;
    std::atomic<bool> stop = false;
    stalling.server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Sun, 06 Nov 1994 16:30:00 GMT");
        res.set_content_provider(100, "text/html", [&](size_t, size_t, httplib::DataSink&) {
            for (int i = 0; i < 300 && !stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
    });
    stalling.start();
    fnd::Settings::shared().date_server = stalling.url();
    fnd::DateFormatter::setWallNowOverride(0);   // the device clock would say 1970
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), "19941107");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1000)) << "it did not wait for the body";
    stop = true;
}

TEST_F(NetworkDateTest, MissingShortOrUnparseableHeaderFallsBackToTheDeviceClock)
{
    // 1994-11-06 20:00 UTC: 04:00 of the next day at UTC+8.
    fnd::DateFormatter::setWallNowOverride(784152000);
    for (const char* header : { "", "Sun, GMT", "Sun, 06 Nov 1994 GMT", "Sun, 31 Foo 1994 08:49:37 GMT",
                                "yesterday at noon, really" }) {
        for (const char* zone : { "UTC", "America/New_York" }) {
            SCOPED_TRACE(std::string(zone) + " \"" + header + "\"");
            DeviceZone device(zone);
            server.setDateHeader(header);
            EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), "19941107");
        }
    }
}

TEST_F(NetworkDateTest, UnreachableDateServerFallsBackWithinTheTimeout)
{
    fnd::DateFormatter::setWallNowOverride(784152000);
    SilentPort silent;
    for (const std::string& url : { silent.url(), refusedUrl() }) {
        SCOPED_TRACE(url);
        fnd::Settings::shared().date_server = url;
        auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), "19941107");
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(2500));
    }
}

TEST_F(NetworkDateTest, RealServedDateIsTodayAtUtcPlus8)
{
    server.setDateHeader(std::nullopt);
    std::string expected = fnd::DateFormatter("yyyyMMdd", "en_US", "Asia/Shanghai").format(fnd::DateFormatter::wallNow());
    EXPECT_EQ(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"), expected);
}

}
