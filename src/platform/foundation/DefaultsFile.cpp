#include "platform/foundation/DefaultsFile.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/OwnFiles.h"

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
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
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
    // A data folder deleted while the app runs is made again: what the app holds is written back.
    std::error_code error;
    fs::create_directories(file.m_file.parent_path(), error);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        m_fd = OwnFiles::open(file.m_lock);
        if (m_fd < 0)
            return;
        for (;;) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                break;
            }
            if (errno != EWOULDBLOCK && errno != EINTR)
                return;
            if (std::chrono::steady_clock::now() >= deadline)
                return;
            // Asked often: another instance that saves again and again lets go only for a moment.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Another instance may have replaced a lock file it could not use while this one waited on
        // it: only the file under the name now keeps two instances apart.
        if (OwnFiles::names(file.m_lock, m_fd))
            return;
        m_held = false;
        ::close(m_fd);
        m_fd = -1;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
    }
}

DefaultsFile::Lock::~Lock()
{
    closeQuietly(m_fd);
}

DefaultsFile::Contents DefaultsFile::read(size_t limit) const
{
    Contents contents;
    // Followed, since the defaults may be kept behind a link, but never waited on: a pipe under the
    // name would hold the start for good. What is not a regular file is found out below.
    int fd = ::open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (contents.state == State::Read) {
        contents.text.resize(done);
        // Older versions padded the file with spaces to the length of the spare, up to the limit:
        // that blank tail is no part of the settings and costs the reader its time.
        if (done <= limit)
            contents.text.erase(contents.text.find_last_not_of(' ') + 1);
    }
    ::close(fd);
    return contents;
}

bool DefaultsFile::write(const std::string& text) const
{
    // The spare is a file of its own: one that is also the defaults, under a second name, would be
    // filled and then blanked with them.
    struct stat settings {};
    const bool settingsThere = ::stat(m_file.c_str(), &settings) == 0;
    int fd = OwnFiles::open(m_spare, settingsThere ? &settings : nullptr);
    if (fd < 0)
        return false;
    // Filled in place: bytes that already have their room on the disk need no more. A longer spare
    // (an older version's padding, or one made by someone else) is cut to the new file's length,
    // which takes no room either, so that no write costs more than the settings themselves.
    struct stat status {};
    bool written = ::fstat(fd, &status) == 0
        && (static_cast<size_t>(status.st_size) <= text.size() || ::ftruncate(fd, static_cast<off_t>(text.size())) == 0);
    // The bytes reach the disk before the name points at them: otherwise a power cut soon after
    // the swap can leave a blank file under the name, and the user signed out.
    written = written && writeAllAt(fd, text.data(), text.size(), 0) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || !swapIntoPlace(m_spare, m_file))
        return false;
    syncFolder(m_file.parent_path());

    // What was the file is the next spare: blanked, so that a record that was removed does not stay
    // on in the folder, and made as long as the new file, so that the next write of this length
    // finds its room. Both take no room the old file did not have but the growth, which may fail
    // on a full disk without harm.
    struct stat current {};
    const bool currentThere = ::stat(m_file.c_str(), &current) == 0;
    int spare = OwnFiles::open(m_spare, currentThere ? &current : nullptr);
    if (spare >= 0) {
        if (::fstat(spare, &status) == 0 && static_cast<size_t>(status.st_size) > text.size())
            ::ftruncate(spare, static_cast<off_t>(text.size()));
        blankAll(spare, text.size());
        ::close(spare);
    }
    return true;
}

bool DefaultsFile::moveAside() const
{
    if (OwnFiles::keepAside(m_file))
        return true;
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
