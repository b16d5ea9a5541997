#include "platform/foundation/OwnFiles.h"

#include "platform/foundation/Logger.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace fnd {

namespace fs = std::filesystem;

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file of its own: written in place, it changes nothing that is read under another name (a second
// name of the same file, or the file it must stand beside).
bool isOwn(const struct stat& status, const struct stat* notThis)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && !(notThis && sameFile(status, *notThis));
}

// Takes away what stood under the name when it was looked at: a folder is kept aside, since what is
// in it may be somebody's; a link, a pipe, a device or a second name goes, and what it named stays
// untouched. What has come to stand there since is left for the next look.
bool takeAway(const fs::path& name, const struct stat& seen)
{
    struct stat now {};
    if (::lstat(name.c_str(), &now) != 0)
        return errno == ENOENT;
    if (!sameFile(now, seen))
        return true;
    if (S_ISDIR(now.st_mode))
        return OwnFiles::keepAside(name);
    debugLog("files: %@ is no file of our own; replaced", name.string());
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

bool movedAside(const fs::path& name, const fs::path& kept)
{
    if (renameNoReplace(name, kept) != 0)
        return false;
    debugLog("files: %@ moved aside to %@", name.string(), kept.string());
    return true;
}

}

int OwnFiles::open(const fs::path& name, const struct stat* notThis)
{
    // A few rounds: each takes away one thing that stood in the way, or finds that another process
    // made or took the file at the same moment.
    for (int round = 0; round < 4; ++round) {
        struct stat seen {};
        if (::lstat(name.c_str(), &seen) != 0) {
            if (errno != ENOENT)
                return -1;
            int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd >= 0 || errno != EEXIST)
                return fd;
            continue;
        }
        // Only a regular file is opened at all: opening a device or a pipe can block or act.
        if (S_ISREG(seen.st_mode)) {
            int fd = ::open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat status {};
                if (::fstat(fd, &status) == 0 && isOwn(status, notThis)) {
                    // It may hold the signed-in user's record: for the owner only.
                    if ((status.st_mode & 077) != 0)
                        ::fchmod(fd, 0600);
                    return fd;
                }
                ::close(fd);
            } else if (errno == ENOENT) {
                continue;
            } else if (errno != EACCES && errno != EPERM && errno != ELOOP) {
                // The disk or the folder fails, not the file: another file would fare no better.
                return -1;
            }
            // A file of another user that this one may not open: the folder is ours, so is the name.
        }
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
    for (int n = 0; n < keptCopies; ++n) {
        // Never over a copy kept before while there is room: that one was somebody's file too.
        if (movedAside(name, keptName(name, n)))
            return true;
        if (errno != EEXIST)
            return false;
    }
    // Every name taken: the oldest copy makes room for the newest. A rename marks a file's status
    // change, so the one moved aside first has the oldest; on a tie, the lower number was filled first.
    int oldest = 0;
    struct timespec oldestTime { };
    for (int n = 0; n < keptCopies; ++n) {
        struct stat status {};
        if (::lstat(keptName(name, n).c_str(), &status) != 0) {
            oldest = n;
            break;
        }
        const auto& changed = status.st_ctim;
        if (n == 0 || changed.tv_sec < oldestTime.tv_sec
            || (changed.tv_sec == oldestTime.tv_sec && changed.tv_nsec < oldestTime.tv_nsec)) {
            oldest = n;
            oldestTime = changed;
        }
    }
    std::error_code error;
    fs::remove_all(keptName(name, oldest), error);
    debugLog("files: the oldest kept copy %@ dropped for a newer one", keptName(name, oldest).string());
    return movedAside(name, keptName(name, oldest));
}

}
