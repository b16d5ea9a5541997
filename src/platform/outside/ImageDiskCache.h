#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace outside {

// The image loader's pictures on disk, in a folder under the data folder: a picture's bytes in a
// file named after its URL, beside a file holding the URL (a clash of names is then a miss,
// never a wrong picture). Every operation takes the folder, so that the pool can read and write
// while the main thread goes on; none keeps state.
class ImageDiskCache {
public:
    // "Caches/ImageCache" in the data folder.
    static std::string directory();

    // The bytes kept for `url`, read in one piece of their size; nullptr when none are kept or the
    // file holds another URL's picture. What cannot be read there (not a regular file, a link, a
    // file of `sizeLimit` bytes or more, a read error) is removed, so that the picture is fetched
    // and kept again, and gives nullptr too.
    static std::shared_ptr<const std::string> read(const std::string& folder, const std::string& url, size_t sizeLimit);
    // Keeps `bytes` for `url` only when they and the URL were written whole and reached the disk
    // (each write, the sync and the close checked; a full disk or a file-size limit leaves
    // nothing), and `stillWanted` says yes just before they are renamed in. Whether they are kept.
    static bool write(const std::string& folder, const std::string& url, std::string_view bytes,
                      const std::function<bool()>& stillWanted);
    static void remove(const std::string& folder, const std::string& url);

    // The pictures' bytes and files, and clearing.
    static uint64_t size(const std::string& folder);
    static int count(const std::string& folder);
    static void clear(const std::string& folder);
};

}
