#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ImageLoader.h"
#include "platform/ui/Image.h"
#include "support/CannedReplyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace outside;

// How a reply tells where its body ends.
enum class Framing {
    Announced,   // a Content-Length
    Chunked,     // chunks of 1 MB, each announcing only its own length
    Closed,      // nothing: the body ends when the connection closes
};

// Serves one picture's bytes to every request on 127.0.0.1, counting the requests.
class PictureServer : public vt::CannedReplyServer {
public:
    explicit PictureServer(const std::vector<uint8_t>& bytes, Framing framing = Framing::Announced)
        : CannedReplyServer(reply(bytes, framing))
    {
    }

private:
    static std::string reply(const std::vector<uint8_t>& bytes, Framing framing)
    {
        const std::string body(bytes.begin(), bytes.end());
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n";
        if (framing == Framing::Announced)
            return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        if (framing == Framing::Closed)
            return head + "\r\n" + body;
        std::string chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
        constexpr size_t chunk = 1 << 20;
        char size[32];
        for (size_t at = 0; at < body.size(); at += chunk) {
            const size_t length = std::min(chunk, body.size() - at);
            std::snprintf(size, sizeof size, "%zx\r\n", length);
            chunked += size + body.substr(at, length) + "\r\n";
        }
        return chunked + "0\r\n\r\n";
    }
};

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        savedDataDir = fnd::Settings::shared().data_dir;
        dir = std::filesystem::temp_directory_path() / ("vardly-images-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        fnd::Settings::shared().data_dir = dir.string();
        loader.clearMemory();
        loader.clearDisk();
        std::vector<uint8_t> rgba(12 * 8 * 4, 200);
        server = std::make_unique<PictureServer>(ui::Image::fromRGBA(12, 8, rgba)->pngData());
    }
    void TearDown() override
    {
        loop.settle(5);
        server.reset();
        loader.setMemoryLimit(ImageLoader::defaultMemoryLimit);
        loader.clearMemory();
        loader.clearDisk();
        fnd::Settings::shared().data_dir = savedDataDir;
        std::filesystem::remove_all(dir);
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    ImageLoader& loader = ImageLoader::shared();
    std::unique_ptr<PictureServer> server;
    std::filesystem::path dir;
    std::string savedDataDir;
};
