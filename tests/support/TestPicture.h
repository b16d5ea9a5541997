#pragma once

#include "platform/ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A picture of `width` × `height` pixels in one colour (red `red`, green 80, blue 120), written
// as a PNG file at `path`; returns the path.
inline std::string writeTestPicture(const std::filesystem::path& path, int width, int height, uint8_t red = 200)
{
    std::filesystem::create_directories(path.parent_path());
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = 80;
        rgba[i + 2] = 120;
        rgba[i + 3] = 255;
    }
    auto bytes = ui::Image::fromRGBA(width, height, std::move(rgba))->pngData();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The bytes of a file; empty when it cannot be read.
inline std::vector<uint8_t> readTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}
