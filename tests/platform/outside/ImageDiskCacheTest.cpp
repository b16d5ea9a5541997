#include "platform/outside/ImageLoaderTest.h"

#include "platform/ui/ImageView.h"
#include "support/PictureFixtures.h"

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The picture's file in the cache folder (the one name without an extension).
fs::path pictureFile(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension().empty())
            return entry.path();
    return {};
}

// Lets go of a thread that waits to open `pipe` (a reader for a writer, or the other way), so that
// a test that fails still ends: the pipe is held open at both ends until the thread is done with
// it. The descriptor to close then, or -1.
int holdPipeOpen(const fs::path& pipe)
{
    std::error_code ec;
    if (!fs::is_fifo(fs::symlink_status(pipe, ec)))
        return -1;
    return ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

}

// Whatever stands in a cached picture's place and is not a file of it to read (a pipe, a folder, a
// link, a file longer than the picture budget), or stands where its next file is written, neither
// holds a thread for good nor keeps the picture away: the picture is fetched again, shown, and kept
// in a file of its own.
TEST_F(ImageLoaderTest, WhatStandsInAPicturesPlaceInTheCacheGivesWayToThePictureFetchedAgain)
{
    const auto bytes = vt::pngPicture(300, 200);
    struct Case {
        const char* name;
        // Puts the odd thing in place, given the picture's file; returns a pipe a thread may wait on.
        std::function<fs::path(const fs::path&)> plant;
    };
    const Case cases[] = {
        { "a pipe as the picture's file",
          [](const fs::path& file) {
              fs::remove(file);
              ::mkfifo(file.c_str(), 0644);
              return file;
          } },
        { "a pipe at its temporary name",
          [](const fs::path& file) {
              fs::remove(file);
              const fs::path temporary = file.string() + ".tmp";
              ::mkfifo(temporary.c_str(), 0644);
              return temporary;
          } },
        { "a folder as the picture's file",
          [](const fs::path& file) {
              fs::remove(file);
              fs::create_directories(file / "inside");
              return fs::path();
          } },
        { "a link to a pipe elsewhere as the picture's file",
          [this](const fs::path& file) {
              const fs::path pipe = dir / "elsewhere.pipe";
              ::mkfifo(pipe.c_str(), 0644);
              fs::remove(file);
              fs::create_symlink(pipe, file);
              return pipe;
          } },
        { "the picture followed by bytes up to 40 MB",
          [](const fs::path& file) {
              fs::resize_file(file, 40 << 20);
              return fs::path();
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_unique<PictureServer>(bytes);
        const std::string url = picture->url("/picture.png");
        loader.loadImage(url, [](std::shared_ptr<ui::Image>, const std::string&, bool) { });
        ASSERT_TRUE(loop.settle(20));
        const fs::path file = pictureFile(loader.cacheDirectory());
        ASSERT_FALSE(file.empty());
        loader.clearMemory();
        const fs::path pipe = c.plant(file);

        auto placeholder = ui::Image::placeholder("banner");
        auto view = std::make_shared<ui::ImageView>(ui::Rect { 0, 0, 150, 100 });
        loader.setImage(view, url, placeholder);
        EXPECT_TRUE(loop.settle(20)) << "a thread still waits";
        ASSERT_TRUE(view->image());
        EXPECT_FALSE(view->image()->isPlaceholder());
        EXPECT_EQ(picture->requests.load(), 2);
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file, ec)));
        EXPECT_EQ(fs::file_size(file, ec), bytes.size());
        EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp", ec)));

        const int held = holdPipeOpen(pipe);
        loop.settle(20);
        if (held >= 0)
            ::close(held);
        loader.clearMemory();
        loader.clearDisk();
    }
}
