#pragma once

#include <filesystem>

#include <sys/stat.h>

namespace fnd {

// Names in the app's own data folder that the app alone writes, with whatever may come to stand
// under them: a link, a folder, a pipe, a second name of another file, a file of another user.
class OwnFiles {
public:
    // How many copies keepAside() keeps of one name: the newest.
    static constexpr int keptCopies = 10;

    // Opens the file under `name` for reading and writing, made for the owner only when there is
    // none. Only a regular file that is its own (one name, and not `notThis` when given) is used:
    // anything else under the name is taken away first (a folder kept aside, anything else
    // unlinked, never followed) and a fresh file made. Never blocks on what it finds. -1 with
    // errno when the name cannot be had.
    static int open(const std::filesystem::path& name, const struct stat* notThis = nullptr);

    // Whether `fd` is open on the file that `name` names now.
    static bool names(const std::filesystem::path& name, int fd);

    // Moves what stands under `name` out of the way, kept for inspection under "<name>.corrupt" or
    // the first free "<name>.corrupt.<n>". Where all of them are taken, the oldest kept copy goes
    // to make room: a name that can never be moved aside would stop every later write. False when
    // it stays where it is.
    static bool keepAside(const std::filesystem::path& name);
};

}
