/*
 * Shared setup for the development server tests. Each test gets a server on its own temporary data
 * folder, holding a login fixture, an agreement page and an image, with a client of it. The header
 * also has its own copy of the token rule: the MD5, in lower-case hex, of prefix, host, "/", path
 * with query, UTC+8 day and suffix. signedTarget builds request targets from that rule.
 */
#pragma once

// A development server on a folder of its own per test, with a plain client of it, and the
// signing rule written apart from the server's.
#include "devserver/DevServer.h"

#include "platform/foundation/Settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace devserver_test {

namespace fs = std::filesystem;
using devserver::DevServer;
using devserver::Reply;
using testing::HasSubstr;

inline const std::string kPrefix = "ab#1c";
inline const std::string kSuffix = "9z&yX";

// Written apart from the server on purpose: a wrong rule there must not be mirrored here.
inline std::string md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest writes the digest length into length, so the loop below covers exactly the digest
    // bytes.
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Two hex digits plus the terminating null.
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

inline std::string beijingDay(std::time_t utc)
{
    // Adding eight hours before converting as UTC gives the calendar day at UTC+8: 20:49 UTC on 6
    // November is 04:49 on the 7th, so "19941107".
    std::time_t shifted = utc + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d", &tm);
    return text;
}

inline std::string token(const std::string& host, const std::string& pathWithQuery, const std::string& day,
                  const std::string& prefix = kPrefix, const std::string& suffix = kSuffix)
{
    return md5(prefix + host + "/" + pathWithQuery + day + suffix);
}

// "path?query" + "&token=..." or "path" + "?token=...", as the app builds its URLs.
inline std::string signedTarget(const std::string& host, const std::string& pathWithQuery, const std::string& day)
{
    const char* glue = pathWithQuery.find('?') == std::string::npos ? "?token=" : "&token=";
    return "/" + pathWithQuery + glue + token(host, pathWithQuery, day);
}

inline void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << text;
}

class DevServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name give each test its own folder; leftovers from an
        // earlier run are removed first.
        data_ = fs::temp_directory_path() / ("devserver-test-" + std::to_string(::getpid()) + "-"
                                             + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data_);
        writeFile(data_ / "user/memberlogin.json",
                  R"({"errorcode":"00000:ok","result":{"uid":"7","headpic":"{{host}}/img/a.png"}})");
        writeFile(data_ / "h5/agreement.html",
                  "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>用户协议</title></head></html>");
        writeFile(data_ / "img/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
        DevServer::Options options;
        options.dataDir = data_.string();
        options.signPrefix = kPrefix;
        options.signSuffix = kSuffix;
        server_ = std::make_unique<DevServer>(options);
        server_->start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_url_encode(false);   // targets go out exactly as the tests write them
        client_->set_keep_alive(false);
    }

    void TearDown() override
    {
        // The client goes first, then the server, and only then the folder it served from.
        client_.reset();
        server_.reset();
        fs::remove_all(data_);
    }

    httplib::Result get(const std::string& target) { return client_->Get(target.c_str()); }

    std::string today() const { return beijingDay(std::time(nullptr)); }

    fs::path data_;
    std::unique_ptr<DevServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

}
