#include "platform/foundation/OwnFiles.h"

#include "platform/foundation/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fnd {

namespace fs = std::filesystem;

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock file that only this user can hold, and that changes nothing read under another name.
bool isOwnLock(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0 && status.st_nlink == 1;
}

// Takes away what stood under the name when it was looked at: a folder is kept aside, since what is
// in it may be somebody's; anything else loses this name, and what it named stays untouched. What
// has come to stand there since is left for the next look.
bool takeAway(const fs::path& name, const struct stat& seen)
{
    struct stat now {};
    if (::lstat(name.c_str(), &now) != 0)
        return errno == ENOENT;
    if (!sameFile(now, seen))
        return true;
    if (S_ISDIR(now.st_mode))
        return OwnFiles::keepAside(name);
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

// Renames without replacing anything, where the file system cannot be asked for that in one step
// too: errno EEXIST when the new name is taken.
int renameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

fs::path keptName(const fs::path& name, int n)
{
    std::string kept = name.string() + ".corrupt";
    if (n > 0)
        kept += '.' + std::to_string(n);
    return kept;
}

bool earlier(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}

int OwnFiles::create(const fs::path& name)
{
    // A few rounds: each takes away one thing that stood in the way, or finds that another process
    // put something there at the same moment.
    for (int round = 0; round < 4; ++round) {
        // O_EXCL with O_NOFOLLOW makes a new file or fails: never a link's target, never a file
        // that was there, whatever comes to stand under the name meanwhile.
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        struct stat seen {};
        if (::lstat(name.c_str(), &seen) != 0) {
            if (errno == ENOENT)
                continue;
            return -1;
        }
        if (!takeAway(name, seen))
            return -1;
    }
    errno = EBUSY;
    return -1;
}

int OwnFiles::openToLock(const fs::path& name)
{
    for (int round = 0; round < 4; ++round) {
        struct stat seen {};
        if (::lstat(name.c_str(), &seen) != 0) {
            if (errno != ENOENT)
                return -1;
            int fd = create(name);
            if (fd >= 0 || errno != EBUSY)
                return fd;
            continue;
        }
        // Only a regular file is opened at all: opening a device or a pipe can block or act. Read
        // only, so that a file slipped in after the look is not changed by being opened.
        if (isOwnLock(seen)) {
            int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd >= 0) {
                struct stat status {};
                if (::fstat(fd, &status) == 0 && isOwnLock(status))
                    return fd;
                ::close(fd);
            } else if (errno == ENOENT) {
                continue;
            } else if (errno != EACCES && errno != EPERM && errno != ELOOP) {
                // The disk or the folder fails, not the file: another file would fare no better.
                return -1;
            }
        }
        // A file of another user, one others may open and hold, a second name of another file or
        // no file at all: the folder is ours, so is the name.
        debugLog("files: %@ is no lock of our own; replaced", name.string());
        if (!takeAway(name, seen))
            return -1;
    }
    errno = EBUSY;
    return -1;
}

bool OwnFiles::names(const fs::path& name, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::lstat(name.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && sameFile(named, opened);
}

bool OwnFiles::keepAside(const fs::path& name)
{
    // A few rounds: another process may take the chosen name at the same moment.
    for (int round = 0; round < 3; ++round) {
        int firstFree = -1;
        // The kept copies that are not folders, with when each was moved aside: a rename marks a
        // file's status change.
        struct Copy {
            int n;
            struct timespec changed;
        };
        std::vector<Copy> copies;
        for (int n = 0; n < keptNames; ++n) {
            struct stat status {};
            if (::lstat(keptName(name, n).c_str(), &status) != 0) {
                if (errno != ENOENT)
                    return false;
                if (firstFree < 0)
                    firstFree = n;
            } else if (!S_ISDIR(status.st_mode)) {
                copies.push_back({ n, status.st_ctim });
            }
        }
        int into = firstFree;
        if (into < 0 || copies.size() >= static_cast<size_t>(keptCopies)) {
            // The oldest copy makes room for the newest; on a tie, the lower number was filled
            // first. Only its name goes: a folder is never among them.
            if (copies.empty()) {
                debugLog("files: every name to keep %@ aside holds a folder; it stays where it is", name.string());
                return false;
            }
            const Copy oldest = *std::min_element(copies.begin(), copies.end(),
                [](const Copy& a, const Copy& b) { return earlier(a.changed, b.changed); });
            if (::unlink(keptName(name, oldest.n).c_str()) != 0 && errno != ENOENT)
                return false;
            debugLog("files: the oldest kept copy %@ dropped for a newer one", keptName(name, oldest.n).string());
            into = oldest.n;
        }
        // Never over anything that came there meanwhile: that one was somebody's too.
        if (renameNoReplace(name, keptName(name, into)) == 0) {
            debugLog("files: %@ moved aside to %@", name.string(), keptName(name, into).string());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

}
