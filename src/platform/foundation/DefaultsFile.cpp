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
        m_fd = OwnFiles::openToLock(file.m_lock);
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
    int fd = ::open(m_file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // The spare goes first, and its room with it; the new file made under its name takes that room
    // again. Never a file found there: it may be a second name of the defaults or of any other file.
    int fd = OwnFiles::create(m_spare);
    if (fd < 0)
        return false;
    // The bytes reach the disk before the name points at them: otherwise a power cut soon after
    // the rename can leave a blank file under the name, and the user signed out.
    bool written = writeAllAt(fd, text.data(), text.size(), 0) && ::fsync(fd) == 0;
    // What is renamed in must be what was written: anything put under the name meanwhile stays out.
    written = written && OwnFiles::names(m_spare, fd);
    written = ::close(fd) == 0 && written;
    // A rename replaces a link under the file's name, never what the link names; what was the file
    // has no name left in the folder, so a record that was removed does not stay on in it.
    if (!written || ::rename(m_spare.c_str(), m_file.c_str()) != 0)
        return false;
    syncFolder(m_file.parent_path());

    // The next spare holds the room of this file for the next write. It takes no room the old file
    // did not have but the growth, which may fail on a full disk without harm.
    int spare = OwnFiles::create(m_spare);
    if (spare >= 0) {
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
