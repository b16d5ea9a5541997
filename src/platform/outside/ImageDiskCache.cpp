#include "platform/outside/ImageDiskCache.h"

#include "platform/foundation/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace outside {

namespace {

// FNV-1a; the file also keeps its URL, so a clash of names is a miss, never a wrong picture.
std::string hashName(const std::string& url)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}


std::string fileFor(const std::string& folder, const std::string& url)
{
    return (fs::path(folder) / hashName(url)).string();
}

// Takes away whatever is at `path` (a file, a link, a folder, a pipe), never what a link points to.
void removeEntry(const std::string& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

// Writes `data` whole to a new file at `path` and makes it reach the disk; false, with the file
// removed, when any write, the sync or the close fails (a full disk, a file-size limit). What was
// at `path` is the leftover of a write that never finished, or something else in the way: it goes
// first, so that the file opened is a new one (a pipe there would hold the open for good).
bool writeWhole(const std::string& path, std::string_view data)
{
    removeEntry(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = true;
    for (size_t done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written)
        ::unlink(path.c_str());
    return written;
}

enum class CacheRead { Bytes, Missing, Unusable };

// A file's bytes, read in one piece of its size, when it is a regular file (not a link) shorter
// than `sizeLimit`. Anything else at `path` is Unusable: opened without blocking (a pipe would
// wait for a writer for good) and never read (a device, a file of gigabytes).
CacheRead readWhole(const std::string& path, size_t sizeLimit, std::shared_ptr<const std::string>& result)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? CacheRead::Missing : CacheRead::Unusable;
    struct stat about {};
    std::shared_ptr<std::string> bytes;
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_size > 0
        && static_cast<uint64_t>(about.st_size) < sizeLimit) {
        bytes = std::make_shared<std::string>(static_cast<size_t>(about.st_size), '\0');
        size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        if (done != bytes->size())
            bytes.reset();
    }
    ::close(fd);
    result = std::move(bytes);
    return result ? CacheRead::Bytes : CacheRead::Unusable;
}

// A URL file longer than this is not one the cache wrote.
constexpr size_t urlFileLimit = 1 << 20;

}

std::string ImageDiskCache::directory()
{
    std::string base = fnd::Settings::shared().data_dir;
    if (base.empty()) {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.vardly";
    }
    return (fs::path(base) / "Caches" / "ImageCache").string();
}

std::shared_ptr<const std::string> ImageDiskCache::read(const std::string& folder, const std::string& url, size_t sizeLimit)
{
    const std::string file = fileFor(folder, url);
    std::shared_ptr<const std::string> stored, bytes;
    const CacheRead name = readWhole(file + ".url", urlFileLimit, stored);
    if (name == CacheRead::Missing || (name == CacheRead::Bytes && *stored != url))
        return nullptr;
    if (name == CacheRead::Bytes && readWhole(file, sizeLimit, bytes) != CacheRead::Unusable)
        return bytes;
    // Something that can never be read in its place: gone, so that the picture is fetched and
    // kept anew instead of failing at every start.
    remove(folder, url);
    return nullptr;
}

bool ImageDiskCache::write(const std::string& folder, const std::string& url, std::string_view bytes,
                           const std::function<bool()>& stillWanted)
{
    // Each written aside whole and only then renamed in, so that neither a crash nor a full disk
    // leaves part of a picture under its name.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string file = fileFor(folder, url);
    const std::string pictureTemp = file + ".tmp", urlTemp = file + ".url.tmp";
    if (!writeWhole(pictureTemp, bytes))
        return false;
    if (!writeWhole(urlTemp, url) || (stillWanted && !stillWanted())) {
        fs::remove(pictureTemp, ec);
        fs::remove(urlTemp, ec);
        return false;
    }
    // A rename replaces a file or a link, but not a folder.
    for (const auto& target : { file, file + ".url" })
        if (fs::is_directory(fs::symlink_status(target, ec)))
            removeEntry(target);
    fs::rename(pictureTemp, file, ec);
    if (!ec)
        fs::rename(urlTemp, file + ".url", ec);
    if (ec) {
        fs::remove(pictureTemp, ec);
        fs::remove(urlTemp, ec);
        fs::remove(file, ec);
        return false;
    }
    return true;
}

void ImageDiskCache::remove(const std::string& folder, const std::string& url)
{
    const std::string file = fileFor(folder, url);
    removeEntry(file);
    removeEntry(file + ".url");
}

uint64_t ImageDiskCache::size(const std::string& folder)
{
    uint64_t total = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (fs::is_regular_file(it->symlink_status(ec)) && it->path().extension().empty())
            total += it->file_size(ec);
    return total;
}

int ImageDiskCache::count(const std::string& folder)
{
    int count = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (fs::is_regular_file(it->symlink_status(ec)) && it->path().extension().empty())
            ++count;
    return count;
}

void ImageDiskCache::clear(const std::string& folder)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}
