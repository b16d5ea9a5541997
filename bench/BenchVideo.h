#pragma once

// The videos the screen benchmarks serve in place of the development server's sample: written
// with FFmpeg once a process, a picture that changes every frame at 30 frames a second and
// 2 Mbit/s, a key frame every `keyFrameSeconds`, its index first as a streaming server keeps it.

#include "platform/testing/Driver.h"
#include "support/TestVideo.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>

namespace bench {

// The bytes of the file; empty when it could not be made.
inline const std::string& movingVideo(int width, int height, int seconds, int keyFrameSeconds)
{
    static std::map<std::tuple<int, int, int, int>, std::string> made;
    const auto key = std::make_tuple(width, height, seconds, keyFrameSeconds);
    if (auto found = made.find(key); found != made.end())
        return found->second;
    const auto path = std::filesystem::temp_directory_path()
        / ("vardly-bench-video-" + std::to_string(::getpid()) + ".mp4");
    std::string bytes;
    if (testvideo::writeMoving(path.string(), width, height, seconds * 30, 30, keyFrameSeconds * 30, true)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return made.emplace(key, std::move(bytes)).first->second;
}

// From the launched app to the discover tab's grid of entered videos, its covers loaded, as a
// host who has just opened the app gets there.
inline void toTheVideoGrid(vt::Driver& driver)
{
    driver.settle();
    driver.advance(3.5);
    driver.settle();
    driver.tap("发现");
    driver.settle();
    driver.advance(0.6);
    driver.settle();
}

}
