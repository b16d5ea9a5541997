#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace fnd {

// The file that holds the user defaults on disk, with two companions beside it:
// - "<file>.lock", taken by every instance of the app while it reads the file for a change and
//   writes it; a file of its own, so that a folder that can be written but not listed still saves.
// - "<file>.spare", a blank file as long as the defaults, made by the last write. A write removes
//   it, which frees its room, writes the new defaults into a file it makes afresh under its name,
//   syncs it and renames it over the file in one step, then makes a new spare. A write no longer
//   than the last one therefore needs no room that the disk has not just given back: a sign-out,
//   which only shortens the file, is stored on a full disk too.
// No file found under one of these names is ever written into: anything may have been slipped
// under a name in a folder that others can write. Whatever stands in a companion's way is replaced
// (see OwnFiles), so that no odd neighbour stops the saves for good.
class DefaultsFile {
public:
    explicit DefaultsFile(std::filesystem::path file);

    const std::filesystem::path& path() const { return m_file; }
    const std::filesystem::path& lockPath() const { return m_lock; }

    // Held while a change is read and written. Waits at most `wait` for another instance; a
    // second instance that hangs with the lock never hangs this one.
    class Lock {
    public:
        Lock(const DefaultsFile& file, std::chrono::milliseconds wait);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        bool held() const { return m_held; }

    private:
        int m_fd { -1 };
        bool m_held { false };
    };

    enum class State {
        Missing, // nothing under the name
        Read, // `text` holds the file
        NotAFile, // something else (a folder) stands under the name
        Unreadable, // a file that cannot be opened or read (permissions, a read error)
    };
    struct Contents {
        State state { State::Missing };
        std::string text;
    };
    // Reads the whole file, without the blank tail older versions padded it with. One longer than
    // `limit` is read up to one byte past it.
    Contents read(size_t limit) const;

    // Writes `text` as the new file (see above). The lock must be held.
    bool write(const std::string& text) const;

    // Moves what stands under the name out of the way, kept for inspection under "<file>.corrupt"
    // or the first free "<file>.corrupt.<n>", the newest copies kept (see OwnFiles::keepAside).
    // False when it stays where it is.
    bool moveAside() const;

    // Removes what a write of an older version of the app, cut short by a crash, left beside the
    // file; nothing is removed while another instance holds the lock.
    void removeLeftovers() const;

private:
    std::filesystem::path m_file;
    std::filesystem::path m_lock;
    std::filesystem::path m_spare;
};

}
