#pragma once

#include <filesystem>

namespace fnd {

// Names in the app's own data folder that the app alone writes, with whatever may come to stand
// under them: a link, a folder, a pipe, a second name of another file, a file of another user.
// Anything may be slipped under such a name between a look at it and an open of it, so no file
// found under a name is ever written, cut or has its mode changed: what the app writes goes into a
// file it has just made itself.
class OwnFiles {
public:
    // How many copies keepAside() keeps of one name, the newest, besides the folders it keeps.
    static constexpr int keptCopies = 10;
    // How many names keepAside() tries in all: a folder kept aside takes one for good.
    static constexpr int keptNames = 100;

    // A new, empty file under `name` for the owner alone, open for reading and writing. Whatever
    // stood under the name goes first (a folder kept aside, anything else unlinked, never followed
    // nor opened), and only a file made by this call, which nobody else has a name for, is returned.
    // -1 with errno when the name cannot be had.
    static int create(const std::filesystem::path& name);

    // The file under `name`, opened read-only for a lock to be taken on it: used only when it is a
    // regular file of this user, for this user alone, with one name; otherwise replaced by a new one
    // (see create()). It is never written, cut or changed in mode, so that whatever another process
    // may slip under the name before the open stays as it was. Never blocks on what it finds.
    static int openToLock(const std::filesystem::path& name);

    // Whether `fd` is open on the file that `name` names now.
    static bool names(const std::filesystem::path& name, int fd);

    // Moves what stands under `name` out of the way, kept for inspection under "<name>.corrupt" or
    // the first free "<name>.corrupt.<n>". Of the copies that are not folders the newest
    // `keptCopies` stay: where there are that many, the oldest name goes (a name: what a link names
    // stays) to make room, since a name that can never be moved aside would stop every later
    // write. A folder kept aside stays with all in it, since it may be somebody's. False when
    // nothing could be moved.
    static bool keepAside(const std::filesystem::path& name);
};

}
