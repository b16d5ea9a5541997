#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class PickedImage;

// The phone's photo album: pictures and videos saved without a completion. There is no album
// here, so what is saved is kept in memory for tests and the runner to read back.
class PhotoAlbum {
public:
    // A photo as the picker took it, kept as its file: nothing of it is decoded.
    static void saveImage(std::shared_ptr<const PickedImage> image);
    static void saveVideo(const std::string& path);

    static std::vector<std::shared_ptr<const PickedImage>> savedImages();
    static std::vector<std::string> savedVideos();
    static void reset();
};

}
