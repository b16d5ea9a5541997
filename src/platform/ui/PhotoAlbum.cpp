#include "platform/ui/PhotoAlbum.h"

#include <mutex>

namespace ui {

namespace {

struct Album {
    std::mutex mutex;
    std::vector<std::shared_ptr<const PickedImage>> images;
    std::vector<std::string> videos;
};

Album& album()
{
    static Album instance;
    return instance;
}

}

void PhotoAlbum::saveImage(std::shared_ptr<const PickedImage> image)
{
    std::lock_guard lock(album().mutex);
    album().images.push_back(std::move(image));
}

void PhotoAlbum::saveVideo(const std::string& path)
{
    std::lock_guard lock(album().mutex);
    album().videos.push_back(path);
}

std::vector<std::shared_ptr<const PickedImage>> PhotoAlbum::savedImages()
{
    std::lock_guard lock(album().mutex);
    return album().images;
}

std::vector<std::string> PhotoAlbum::savedVideos()
{
    std::lock_guard lock(album().mutex);
    return album().videos;
}

void PhotoAlbum::reset()
{
    std::lock_guard lock(album().mutex);
    album().images.clear();
    album().videos.clear();
}

}
