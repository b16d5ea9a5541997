#include "platform/ui/PickedImage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ui {

namespace {

// Where a header ends at the latest: a JPEG's size follows its application segments (a camera's
// data, its thumbnail, a colour profile), which rarely come to more than a few hundred kilobytes.
constexpr size_t headerBytes = size_t(1) << 20;
// Where it ends nearly always: one segment holds at most 64 KB, and a camera writes its data, with
// the thumbnail, first. The pick reads this much first, on the main thread, and more only when the
// size is not in it.
constexpr size_t usualHeaderBytes = size_t(64) << 10;

// Up to `most` bytes of the file from its start, or nothing when it is no regular file (a FIFO
// would block the reader for good) or cannot be read. `size` gets the file's length.
std::optional<std::vector<uint8_t>> readStart(const std::string& path, size_t most, size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return std::nullopt;
    }
    size = static_cast<size_t>(info.st_size);
    std::vector<uint8_t> bytes(std::min(size, most));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    ::close(fd);
    if (done < bytes.size())
        return std::nullopt;
    return bytes;
}

}

std::shared_ptr<PickedImage> PickedImage::fromFile(const std::string& path, int bound)
{
    size_t size = 0;
    auto start = readStart(path, usualHeaderBytes, size);
    if (!start)
        return nullptr;
    auto header = Image::readHeader(*start);
    if (!header && size > start->size()) {
        start = readStart(path, headerBytes, size);
        if (!start)
            return nullptr;
        header = Image::readHeader(*start);
    }
    if (!header || header->width <= 0 || header->height <= 0)
        return nullptr;
    auto picked = std::make_shared<PickedImage>();
    picked->m_path = path;
    picked->m_width = header->width;
    picked->m_height = header->height;
    const int longer = std::max(header->width, header->height);
    if (bound > 0 && longer > bound) {
        const double scale = static_cast<double>(bound) / longer;
        picked->m_width = std::max(1, static_cast<int>(std::lround(header->width * scale)));
        picked->m_height = std::max(1, static_cast<int>(std::lround(header->height * scale)));
        picked->m_edited = true;
    }
    return picked;
}

Image::Decoded PickedImage::decode(int width, int height, size_t memoryLimit, const std::function<bool()>& shouldStop) const
{
    size_t size = 0;
    // The size is known before a byte is read: a file past the budget is not read at all.
    auto probe = readStart(m_path, 0, size);
    if (!probe)
        return { nullptr, DecodeError::NotAnImage };
    if (memoryLimit > 0 && size >= memoryLimit)
        return { nullptr, DecodeError::TooLarge };
    auto bytes = readStart(m_path, size, size);
    if (!bytes || bytes->size() != size)
        return { nullptr, DecodeError::Damaged };
    width = width > 0 ? std::min(width, m_width) : m_width;
    height = height > 0 ? std::min(height, m_height) : m_height;
    auto decoded = Image::decode(*bytes, { width, height, shouldStop, memoryLimit > 0 ? memoryLimit - size : 0 });
    if (!decoded.image || !m_edited)
        return decoded;
    // The editing picker's picture is a new one, as small as it is.
    const auto& picture = *decoded.image;
    return { Image::fromRGBA(picture.pixelWidth(), picture.pixelHeight(), picture.rgba()), DecodeError::None };
}

}
