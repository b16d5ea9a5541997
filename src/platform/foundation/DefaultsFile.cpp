#include "platform/foundation/DefaultsFile.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace fs = std::filesystem;

namespace {

// An older version wrote to "<file>.tmp<random>" beside the file and renamed it.
constexpr const char* kOldTempMark = ".tmp";

bool writeAllAt(int fd, const char* data, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Spaces over the first `size` bytes of the file, written a block at a time.
bool blankAll(int fd, size_t size)
{
    static const std::string block(4096, ' ');
    for (size_t done = 0; done < size; done += block.size()) {
        if (!writeAllAt(fd, block.data(), std::min(block.size(), size - done), static_cast<off_t>(done)))
            return false;
    }
    return true;
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

// Opens the spare for writing; made for the owner only, since it holds the signed-in user's record
// while a write is in flight.
int openSpare(const fs::path& spare, struct stat& status)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(spare.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            if ((status.st_mode & 077) != 0)
                ::fchmod(fd, 0600);
            return fd;
        }
        if (fd >= 0)
            ::close(fd);
        // Something else under the spare's name (a link the defaults once were, swapped here):
        // the name is ours, the link goes and a file of our own takes its place.
        if (::unlink(spare.c_str()) != 0)
            return -1;
    }
    return -1;
}

// Swaps the two names in one step, or where there is no file yet or the file system cannot swap,
// moves the new file over the old one (the next spare is then made anew).
bool swapIntoPlace(const fs::path& spare, const fs::path& file)
{
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    return ::rename(spare.c_str(), file.c_str()) == 0;
}

// The new name lives in the folder: flushed as well, so that it is the one found after a crash.
// A folder that cannot be opened (one that may be written but not listed) is left to the system.
void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}

DefaultsFile::DefaultsFile(fs::path file)
    : m_file(std::move(file))
    , m_lock(m_file.string() + ".lock")
    , m_spare(m_file.string() + ".spare")
{
}

DefaultsFile::Lock::Lock(const DefaultsFile& file, std::chrono::milliseconds wait)
{
    std::error_code error;
    fs::create_directories(file.m_file.parent_path(), error);
    m_fd = ::open(file.m_lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        // Asked often: another instance that saves again and again lets go only for a moment.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

DefaultsFile::Lock::~Lock()
{
    closeQuietly(m_fd);
}

DefaultsFile::Contents DefaultsFile::read(size_t limit) const
{
    Contents contents;
    int fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        contents.state = errno == ENOENT ? State::Missing : State::Unreadable;
        return contents;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        contents.state = State::Unreadable;
        return contents;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        contents.state = State::NotAFile;
        return contents;
    }
    contents.state = State::Read;
    contents.text.resize(std::min(static_cast<size_t>(status.st_size), limit + 1));
    size_t done = 0;
    for (;;) {
        if (done == contents.text.size()) {
            // The file may have grown since it was measured; what is read stays within the limit.
            if (done > limit)
                break;
            contents.text.resize(std::min(done + 4096, limit + 1));
        }
        ssize_t got = ::read(fd, contents.text.data() + done, contents.text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            contents.state = State::Unreadable;
            contents.text.clear();
            break;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (contents.state == State::Read)
        contents.text.resize(done);
    ::close(fd);
    return contents;
}

bool DefaultsFile::write(const std::string& text, size_t limit) const
{
    struct stat status {};
    int fd = openSpare(m_spare, status);
    if (fd < 0)
        return false;
    // Filled in place to its length: bytes that already have their room on the disk need no more.
    // A spare longer than a reader takes (not one this class made) is cut first.
    if (static_cast<size_t>(status.st_size) > limit && ::ftruncate(fd, 0) == 0)
        status.st_size = 0;
    const size_t length = std::max(static_cast<size_t>(status.st_size), text.size());
    std::string padded = text;
    padded.resize(length, ' ');
    // The bytes reach the disk before the name points at them: otherwise a power cut soon after
    // the swap can leave a blank file under the name, and the user signed out.
    bool written = writeAllAt(fd, padded.data(), padded.size(), 0) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || !swapIntoPlace(m_spare, m_file))
        return false;
    syncFolder(m_file.parent_path());

    // What was the file is the next spare: blanked, so that a record that was removed does not stay
    // on in the folder, and made as long as the new file, so that the next write of this length
    // finds its room. Both take no room the old file did not have but the growth, which may fail
    // on a full disk without harm.
    int spare = openSpare(m_spare, status);
    if (spare >= 0) {
        blankAll(spare, std::max(static_cast<size_t>(status.st_size), length));
        ::close(spare);
    }
    return true;
}

bool DefaultsFile::moveAside() const
{
    for (int n = 0; n < 10; ++n) {
        std::string aside = m_file.string() + ".corrupt";
        if (n > 0)
            aside += '.' + std::to_string(n);
        // Never over a file kept before: that one was somebody's settings too.
        int moved = ::renameat2(AT_FDCWD, m_file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
            std::error_code error;
            moved = fs::exists(aside, error) || error ? -1 : ::rename(m_file.c_str(), aside.c_str());
        }
        if (moved == 0) {
            debugLog("user defaults: unreadable file moved aside to %@", aside);
            return true;
        }
    }
    debugLog("user defaults: cannot move the unreadable %@ out of the way; it is left as it is", m_file.string());
    return false;
}

void DefaultsFile::removeLeftovers() const
{
    const std::string prefix = m_file.filename().string() + kOldTempMark;
    auto leftovers = [&] {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(m_file.parent_path(), error)) {
            if (entry.path().filename().string().starts_with(prefix))
                found.push_back(entry.path());
        }
        return found;
    };
    // The lock is taken only when there is something to remove, so that starting never keeps
    // another instance from saving.
    if (leftovers().empty())
        return;
    Lock lock(*this, std::chrono::milliseconds(0));
    if (!lock.held())
        return;
    for (const auto& path : leftovers()) {
        std::error_code error;
        fs::remove(path, error);
    }
}

}
