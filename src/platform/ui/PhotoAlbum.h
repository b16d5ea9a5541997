#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Image;

// The phone's photo album: pictures and videos saved without a completion. There is no album
// here, so what is saved is kept in memory for tests and the runner to read back.
class PhotoAlbum {
public:
    static void saveImage(std::shared_ptr<Image> image);
    static void saveVideo(const std::string& path);

    static std::vector<std::shared_ptr<Image>> savedImages();
    static std::vector<std::string> savedVideos();
    static void reset();
};

}
