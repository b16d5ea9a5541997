#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ui;

namespace {

struct PickingScreen : ViewController, ImagePickerDelegate {
    std::vector<ImagePickerInfo> picked;
    void didFinishPickingMedia(ImagePicker& picker, const ImagePickerInfo& info) override
    {
        picked.push_back(info);
        picker.dismissViewController(true);
    }
};

class CtlImagePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop.adoptCurrentThread();
        loop.reset();
        loop.setClock(clock);
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        screen = std::make_shared<PickingScreen>();
        window->setRootViewController(screen);
        dir = std::filesystem::temp_directory_path() / ("vardly-picker-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        photo = (dir / "photo.png").string();
        auto png = Image::fromRGBA(10, 10, std::vector<uint8_t>(400, 128))->pngData();
        std::ofstream(photo, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        movie = (dir / "clip.mp4").string();
        std::ofstream(movie) << "not really a movie";
    }
    void TearDown() override
    {
        window->setRootViewController(nullptr);
        window.reset();
        std::filesystem::remove_all(dir);
        loop.advance(1);
        loop.reset();
        loop.setClock(std::make_shared<fnd::SystemClock>());
    }
    std::shared_ptr<ImagePicker> present(std::vector<std::string> types, bool editing)
    {
        auto picker = std::make_shared<ImagePicker>();
        picker->sourceType = ImagePickerSourceType::Camera;
        picker->mediaTypes = std::move(types);
        picker->allowsEditing = editing;
        picker->delegate = screen;
        screen->presentViewController(picker, true);
        loop.advance(1);
        return picker;
    }
    fnd::RunLoop& loop = fnd::RunLoop::main();
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    std::shared_ptr<Window> window;
    std::shared_ptr<PickingScreen> screen;
    std::filesystem::path dir;
    std::string photo, movie;
};

}

TEST_F(CtlImagePickerTest, PickedPhotoReachesTheDelegateAndThePickerGoes)
{
    std::weak_ptr<ImagePicker> weak = present({ ImagePicker::mediaTypeImage }, true);
    ASSERT_EQ(ImagePicker::current(), weak.lock());
    EXPECT_FALSE(ImagePicker::current()->pick(movie)) << "a photo picker takes no movie";
    EXPECT_TRUE(ImagePicker::current()->pick(photo));
    ASSERT_EQ(screen->picked.size(), 1u);
    EXPECT_EQ(screen->picked[0].mediaType, "public.image");
    ASSERT_TRUE(screen->picked[0].originalImage);
    EXPECT_EQ(screen->picked[0].originalImage->size(), (Size { 10, 10 }));
    EXPECT_TRUE(screen->picked[0].editedImage);
    loop.advance(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ImagePicker::current(), nullptr);
}

TEST_F(CtlImagePickerTest, PickedMovieComesAsAFileUrl)
{
    auto picker = present({ ImagePicker::mediaTypeMovie }, false);
    EXPECT_FALSE(picker->pick(photo));
    EXPECT_FALSE(picker->pick((dir / "missing.mp4").string()));
    EXPECT_TRUE(picker->pick(movie));
    ASSERT_EQ(screen->picked.size(), 1u);
    EXPECT_EQ(screen->picked[0].mediaType, "public.movie");
    EXPECT_EQ(screen->picked[0].mediaURL, "file://" + movie);
    EXPECT_FALSE(screen->picked[0].originalImage);
}

TEST_F(CtlImagePickerTest, CancelByDefaultDismisses)
{
    std::weak_ptr<ImagePicker> weak = present({ ImagePicker::mediaTypeImage }, false);
    weak.lock()->cancel();
    loop.advance(1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(screen->picked.empty());
}
