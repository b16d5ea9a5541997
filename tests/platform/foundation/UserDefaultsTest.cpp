/*
 * Tests UserDefaults against a real temporary data folder: values survive a reload, each change
 * reaches the file by renaming a synced spare over it, damaged files are moved aside, leftovers
 * are removed, and several instances on one folder lose no save. The program defines its own
 * fsync, rename and renameat2, which find the C library's versions with dlsym(RTLD_NEXT). While a
 * test points diskEvents at a vector, these log each call into it, and syncFails makes every fsync
 * fail. The fixture calls resetForTesting before and after each test, and tests call it mid-way to
 * act as a restart that reads the store back from disk. WriterLock takes the store's lock file the
 * way another writer would.
 */
#include "platform/foundation/UserDefaults.h"

#include "TempDataDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using fnd::UserDefaults;

namespace {

// What reached the disk, in order, while a test records: "sync <path>", "rename <from> -> <to>" and
// "swap <from> <-> <to>".
std::mutex diskEventsMutex;
// Null except while a test records. It is set and cleared only under diskEventsMutex, so wrappers
// called at other times record nothing.
std::vector<std::string>* diskEvents = nullptr;

// The wrappers can run on any thread, for example the second instance's thread in the concurrency
// tests, so the vector is only touched under the mutex.
void recordDiskEvent(const std::string& event)
{
    std::lock_guard lock(diskEventsMutex);
    if (diskEvents)
        diskEvents->push_back(event);
}

// Resolves a descriptor to the absolute path it names through the /proc/self/fd link. readlink
// does not add a terminator, so the string is built from the returned length, and at most PATH_MAX
// - 1 bytes are read.
std::string pathOfDescriptor(int fd)
{
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    // A failed readlink gives "?", so the event is still recorded rather than lost.
    return length < 0 ? "?" : std::string(target, static_cast<size_t>(length));
}

}

// This program's own fsync() and rename() stand before the C library's, so that a test sees the
// order in which a write reaches the disk.
namespace {
// While set, every fsync() fails as a failing disk's does.
std::atomic<bool> syncFails { false };
}

// Records the sync before checking syncFails, so a failing sync still shows up in the log. The
// real function is looked up once, in a function-local static whose setup is thread-safe.
extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    recordDiskEvent("sync " + pathOfDescriptor(fd));
    // Fails without calling the real fsync, so nothing is flushed, and it sets errno as a disk I/O
    // error would.
    if (syncFails) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

// Records the names exactly as the caller passed them, so the test must compare against the same
// unresolved paths.
extern "C" int rename(const char* from, const char* to) noexcept
{
    static auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    recordDiskEvent(std::string("rename ") + from + " -> " + to);
    return real(from, to);
}

// RENAME_EXCHANGE swaps two existing names in one step, so such calls are logged as "swap" with
// "<->". Any other flags are logged as a plain rename. The names may be relative to the two folder
// descriptors and are recorded as given.
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    static auto real = reinterpret_cast<int (*)(int, const char*, int, const char*, unsigned int)>(
        ::dlsym(RTLD_NEXT, "renameat2"));
    recordDiskEvent(std::string(flags & RENAME_EXCHANGE ? "swap " : "rename ") + from
        + (flags & RENAME_EXCHANGE ? " <-> " : " -> ") + to);
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

// Holds the defaults as a writer does while its save is in flight.
class WriterLock {
public:
    // Creates the lock file owner-only if it is absent, then blocks until it holds an exclusive
    // flock. flock locks belong to each open file description, so this lock excludes the store's
    // own lock on the same file even within this process. If open fails, m_fd is -1 and the EXPECT
    // reports the failed flock.
    explicit WriterLock(const std::filesystem::path& folder)
        : m_fd(::open((folder / "defaults.json.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    // Closing the descriptor releases the flock, which ends the simulated write.
    ~WriterLock() { ::close(m_fd); }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    int m_fd;
};

}

// dir is declared before defaults, so the temporary folder exists before the shared instance is
// bound. Resetting in both SetUp and TearDown keeps one test's loaded state out of the next.
class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::resetForTesting(); }
    void TearDown() override { UserDefaults::resetForTesting(); }

    TempDataDir dir;
    // A reference to the shared instance. Tests keep using it after resetForTesting, which reloads
    // it in place.
    UserDefaults& defaults = UserDefaults::standard();
};

TEST_F(UserDefaultsTest, ValuesSurviveAReloadFromDisk)
{
    // The bytes include NUL, 0xfe and 0xff, and the JSON-special quote, backslash and newline, so
    // the data encoding must round-trip all of them.
    std::vector<uint8_t> bytes = { 0, 1, 2, 0xfe, 0xff, '"', '\\', '\n' };
    defaults.setObject("1", "isLogin");
    defaults.setObject("1.0.0", "isNewDownlod");
    defaults.setData(bytes, "userModel");
    defaults.setInteger(-42, "count");
    defaults.setBool(true, "flag");
    defaults.setObject("临时", "temp");
    // The key is set and then removed before the save, so after the reload neither the generic nor
    // the typed read may find it.
    defaults.removeObjectForKey("temp");
    EXPECT_TRUE(defaults.synchronize());

    // Acts as a restart: everything below is read back from the file.
    UserDefaults::resetForTesting();

    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_EQ(defaults.stringForKey("isNewDownlod"), "1.0.0");
    EXPECT_EQ(defaults.dataForKey("userModel"), bytes);
    EXPECT_EQ(defaults.integerForKey("count"), -42);
    EXPECT_TRUE(defaults.boolForKey("flag"));
    EXPECT_FALSE(defaults.objectForKey("temp"));
    EXPECT_FALSE(defaults.stringForKey("temp"));
    EXPECT_TRUE(defaults.objectForKey("userModel"));
}

TEST_F(UserDefaultsTest, EveryChangeReachesTheFileWithoutLeavingTemporaries)
{
    defaults.setObject("0", "isLogin");
    // No synchronize(): a process killed right after the change must not lose it.
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");

    // Parses the file directly, so the test sees what is on disk and not only what a reload
    // returns.
    auto parsed = fnd::Value::parse(vt::readFile(UserDefaults::filePath()));
    EXPECT_EQ(parsed["isLogin"], "0");
    // The file, its lock and its spare, each for the owner only: they hold the user's record.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        files.push_back(entry.path().filename().string());
        auto perms = entry.status().permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none) << files.back();
    }
    std::sort(files.begin(), files.end());
    // Exactly three names, so no temporary from the write is left beside them.
    EXPECT_EQ(files, (std::vector<std::string> { "defaults.json", "defaults.json.lock", "defaults.json.spare" }));
}

TEST_F(UserDefaultsTest, AWriteIsOnDiskBeforeItTakesTheNameAndTheNewNameIsSyncedToo)
{
    // The first change is made before recording starts, so only the disk work of the second change
    // is captured.
    defaults.setObject("0", "isLogin");
    std::vector<std::string> events;
    {
        std::lock_guard lock(diskEventsMutex);
        diskEvents = &events;
    }
    defaults.setObject("1", "isLogin");
    {
        std::lock_guard lock(diskEventsMutex);
        diskEvents = nullptr;
    }
    // Sync events carry the resolved paths that /proc reports, while rename events carry the paths
    // as passed. That is why the folder is canonicalised here but the rename at index 1 is
    // compared against dir.file paths.
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    const std::string file = folder + "/defaults.json";
    // Exactly three events: the spare is synced, renamed over the file, and then the folder is
    // synced so the new name is durable. Any other sync or rename in between fails this check.
    ASSERT_EQ(events.size(), 3u) << testing::PrintToString(events);
    EXPECT_EQ(events[0], "sync " + file + ".spare");
    EXPECT_EQ(events[1], "rename " + dir.file("defaults.json.spare").string() + " -> " + dir.file("defaults.json").string());
    EXPECT_EQ(events[2], "sync " + folder);
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
}

TEST_F(UserDefaultsTest, WhatACrashedWriteLeftIsRemovedOnStart)
{
    defaults.setObject("1", "isLogin");
    // Writes that died half-way, of this version and of an older one that named them by process.
    const std::vector<std::filesystem::path> leftovers = { dir.file("defaults.json.tmpa1B2c3"), dir.file("defaults.json.tmp4242") };
    for (const auto& leftover : leftovers)
        vt::writeFile(leftover, R"({"isLogin":"half)");
    // This file has a temporary-looking suffix but a different base name, so start-up cleanup must
    // leave it alone.
    vt::writeFile(dir.file("other.tmp1"), "not ours");
    UserDefaults::resetForTesting();

    EXPECT_EQ(defaults.stringForKey("isLogin"), "1") << "the file itself stays";
    for (const auto& leftover : leftovers)
        EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
    EXPECT_TRUE(std::filesystem::exists(dir.file("other.tmp1"))) << "only the defaults' own";
}

TEST_F(UserDefaultsTest, TypedReadsOfOtherTypes)
{
    defaults.setObject("12abc", "s");
    defaults.setInteger(7, "i");
    defaults.setBool(false, "b");
    defaults.setData({ 'h', 'i' }, "d");

    // The stored string "12abc" reads as the integer 12 from its leading digits and as true. The
    // integer 7 reads as "7" and false reads as "0". Data has no string form and a string has no
    // data form. A missing key reads as 0 or false.
    EXPECT_EQ(defaults.integerForKey("s"), 12);
    EXPECT_TRUE(defaults.boolForKey("s"));
    EXPECT_EQ(defaults.stringForKey("i"), "7");
    EXPECT_EQ(defaults.stringForKey("b"), "0");
    EXPECT_FALSE(defaults.stringForKey("d"));
    EXPECT_FALSE(defaults.dataForKey("s"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
}

TEST_F(UserDefaultsTest, ACorruptFileIsMovedAsideAndTheAppStartsClean)
{
    // The cases are: unterminated JSON; binary with a NUL (the length 10 keeps the bytes after
    // it); a top-level array; a nested object; invalid base64 in a "$data" wrapper; and a null
    // member. Each must be refused as a whole.
    const std::pair<const char*, std::string> cases[] = {
        { "not JSON", "{\"isLogin\": \"1\"" },
        { "binary garbage", std::string("\x00\xff\x13garbage", 10) },
        { "JSON array", "[1,2,3]" },
        { "nested object", "{\"isLogin\": {\"a\": 1}}" },
        { "bad base64", "{\"userModel\": {\"$data\": \"!!!!\"}}" },
        { "null member", "{\"isLogin\": null}" },
    };
    for (const auto& [label, contents] : cases) {
        SCOPED_TRACE(label);
        // Each case's moved-aside copy is checked on its own, so the previous case's copy is
        // removed first to free the name.
        std::filesystem::remove(dir.file("defaults.json.corrupt"));
        vt::writeFile(dir.file("defaults.json"), contents);
        UserDefaults::resetForTesting();

        // Nothing from the damaged file is loaded, not even a member that looks valid.
        EXPECT_FALSE(defaults.objectForKey("isLogin"));
        EXPECT_FALSE(defaults.objectForKey("userModel"));
        EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json")));
        ASSERT_TRUE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
        // The file is moved aside byte for byte, not rewritten.
        EXPECT_EQ(vt::readFile(dir.file("defaults.json.corrupt")), contents);

        // The clean start is usable and persists.
        defaults.setObject("1", "isLogin");
        UserDefaults::resetForTesting();
        EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    }
}

TEST_F(UserDefaultsTest, AnEmptyOrMissingFileIsAnEmptyStore)
{
    // Reading from a store that has no file must not create one.
    EXPECT_FALSE(defaults.objectForKey("isLogin"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json")));
    vt::writeFile(dir.file("defaults.json"), "{}");
    // "{}" is a valid empty store and must not be treated as damaged.
    UserDefaults::resetForTesting();
    EXPECT_FALSE(defaults.objectForKey("isLogin"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
}

// The store follows the current data folder. While `other` exists, the key is absent and the write
// of "0" goes to that folder. Afterwards the first folder's "1" is read again.
TEST_F(UserDefaultsTest, ADifferentDataFolderIsADifferentStore)
{
    defaults.setObject("1", "isLogin");
    {
        TempDataDir other;
        EXPECT_FALSE(defaults.objectForKey("isLogin"));
        defaults.setObject("0", "isLogin");
    }
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
}

TEST_F(UserDefaultsTest, AnUnwritableFolderFailsSynchronizeWithoutThrowing)
{
    // The data folder path names a regular file, so no file can be created under it.
    fnd::Settings::shared().data_dir = (dir.path() / "file-not-folder").string();
    vt::writeFile(dir.path() / "file-not-folder", "x");
    UserDefaults::resetForTesting();
    defaults.setObject("1", "isLogin");
    // The change is still held in memory even though it cannot be written.
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_FALSE(defaults.synchronize());
}

// Values the reader would reject are refused before any write. The old file and the in-memory
// value both stay, and the next change is saved normally.
TEST_F(UserDefaultsTest, WhatTheReaderWouldRefuseIsNeverWrittenAndTheSettingsBeforeItStay)
{
    defaults.setObject("1", "isLogin");
    defaults.setData({ 'o', 'k' }, "userModel");
    const std::string before = vt::readFile(UserDefaults::filePath());
    // Kept as base64, these bytes alone make a file longer than the reader takes.
    const UserDefaults::Bytes tooLong(fnd::maxJsonBytes / 4 * 3 + 1, 'x');
    EXPECT_FALSE(defaults.setData(tooLong, "userModel"));

    EXPECT_EQ(vt::readFile(UserDefaults::filePath()), before) << "the old file stays";
    // The refused value did not replace the old one in memory either.
    EXPECT_EQ(defaults.dataForKey("userModel"), (UserDefaults::Bytes { 'o', 'k' }));
    // Later changes still reach the disk.
    EXPECT_TRUE(defaults.setObject("2.3.0", "isNewDownlod"));
    EXPECT_TRUE(defaults.synchronize());

    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_EQ(defaults.stringForKey("isNewDownlod"), "2.3.0");
    EXPECT_EQ(defaults.dataForKey("userModel"), (UserDefaults::Bytes { 'o', 'k' }));
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
}

// A temporary file is removed at start-up only while no writer holds the lock file. Once the lock
// is free, the same file counts as a leftover and is removed.
TEST_F(UserDefaultsTest, ATemporaryFileOfAWriteInFlightIsLeftToItsWriter)
{
    defaults.setObject("1", "isLogin");
    const auto live = dir.file("defaults.json.tmpLiv3Wr");
    {
        // Another instance of the app writing now holds the folder.
        WriterLock writer(dir.path());
        // The temporary says "0", but the reload still reads "1", so a temporary is never loaded
        // as the store.
        vt::writeFile(live, R"({"isLogin":"0"})");
        UserDefaults::resetForTesting();
        EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
        EXPECT_TRUE(std::filesystem::exists(live)) << "another writer's save in flight";
    }
    // Its writer gone, the same file is a leftover.
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_FALSE(std::filesystem::exists(live));
}

// A second thread keeps constructing fresh instances on the same folder and reading from them,
// while the main thread saves 300 times. After each save, the file is parsed directly and must
// already hold that save's value.
TEST_F(UserDefaultsTest, ASecondInstanceStartingOnTheSameFolderLosesNoSaveOfTheFirst)
{
    std::atomic<bool> done { false };
    std::thread second([&] {
        while (!done) {
            // Each iteration constructs a new instance, so any start-up work, such as leftover
            // cleanup, repeats against the main thread's writes.
            UserDefaults other;
            other.stringForKey("count");
        }
    });
    int lost = 0;
    for (int i = 0; i < 300; ++i) {
        defaults.setObject(std::to_string(i), "count");
        auto onDisk = fnd::parseJson(vt::readFile(UserDefaults::filePath()));
        // A file that is not an object, such as one read empty or half written, also counts as a
        // lost save.
        if (!onDisk.is_object() || onDisk.value("count", "") != std::to_string(i))
            ++lost;
    }
    done = true;
    second.join();
    EXPECT_EQ(lost, 0);
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("count"), "299");
}

// The name for the moved-aside copy is already taken by a folder. The damaged file or folder must
// still be moved out of the way, the existing folder with "older" must survive, and a damaged
// folder ends up whole under defaults.json.corrupt.1.
TEST_F(UserDefaultsTest, AFolderWhereTheDamagedFileWouldGoStopsNoLaterSave)
{
    // The damaged file, or a folder standing under its name, with a folder where it would go.
    for (bool damagedIsFolder : { false, true }) {
        SCOPED_TRACE(damagedIsFolder ? "damaged folder" : "damaged file");
        // Wipes the whole folder so each pass starts with no store. create_directories then
        // recreates the folder along with the occupied corrupt path.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.file("defaults.json.corrupt") / "older");
        if (damagedIsFolder)
            std::filesystem::create_directories(dir.file("defaults.json") / "inside");
        else
            vt::writeFile(dir.file("defaults.json"), "{\"isLogin\": \"1\"");
        UserDefaults::resetForTesting();
        EXPECT_FALSE(defaults.objectForKey("isLogin"));

        EXPECT_TRUE(defaults.setObject("0", "isLogin"));
        EXPECT_TRUE(defaults.synchronize());
        UserDefaults::resetForTesting();
        EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
        EXPECT_TRUE(std::filesystem::exists(dir.file("defaults.json.corrupt") / "older"));
        EXPECT_EQ(std::filesystem::exists(dir.file("defaults.json.corrupt.1") / "inside"), damagedIsFolder)
            << "kept for inspection";
    }
}

// Two instances, each on its own thread, save their own key 150 times on the same folder. The
// final synchronize gets up to 101 attempts in all, and a fresh load must then show both keys at
// 149.
TEST_F(UserDefaultsTest, TwoInstancesWritingOnTheSameFolderEachSeeEverySaveReachTheDisk)
{
    // A save waits only briefly for the other instance's lock, so under a loaded machine one may
    // be kept pending; it is then written by the instance's next try, and what counts is that no
    // key of either instance is lost.
    auto writeMany = [](const std::string& key) {
        UserDefaults instance;
        for (int i = 0; i < 150; ++i) {
            // Each save starts as a fresh start of the app would, clearing what it takes for leftovers.
            instance.reload();
            instance.setObject(std::to_string(i), key);
        }
        bool written = instance.synchronize();
        // Retries only while the last attempt failed, at most 100 more times.
        for (int retry = 0; retry < 100 && !written; ++retry)
            written = instance.synchronize();
        return written;
    };
    bool writtenSecond = false;
    std::thread second([&] { writtenSecond = writeMany("second"); });
    const bool writtenFirst = writeMany("first");
    second.join();
    EXPECT_TRUE(writtenFirst);
    EXPECT_TRUE(writtenSecond);
    UserDefaults::resetForTesting();
    // Neither instance's key was lost to the other's writes.
    EXPECT_EQ(defaults.stringForKey("first"), "149");
    EXPECT_EQ(defaults.stringForKey("second"), "149");
    EXPECT_FALSE(std::filesystem::exists(dir.file("defaults.json.corrupt")));
}

// The store's file is a symbolic link into another folder, and three saves in a row must each
// succeed. After a reload the last count, 2, is read and the value that was reached through the
// link is kept.
TEST_F(UserDefaultsTest, DefaultsKeptBehindALinkStillSaveAgainAndAgain)
{
    // The file is a link to one elsewhere, as a user may have moved it.
    TempDataDir elsewhere;
    const auto target = elsewhere.file("real-defaults.json");
    vt::writeFile(target, R"({"isLogin": "1"})");
    // Points the data folder back at dir after elsewhere was created, so the store uses the linked
    // file in dir.
    fnd::Settings::shared().data_dir = dir.path().string();
    std::filesystem::create_symlink(target, dir.file("defaults.json"));
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(defaults.setInteger(i, "count")) << i;
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.integerForKey("count"), 2);
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
}

// A save that fails because fsync fails is reported by both setObject and synchronize. The change
// stays in memory and reaches the disk with the next change that succeeds.
TEST_F(UserDefaultsTest, ASaveThatFailsIsReportedAndWrittenWithTheNextChange)
{
    defaults.setObject("1", "isLogin");
    // The disk fails for a while.
    syncFails = true;
    EXPECT_FALSE(defaults.setObject("2.3.0", "isNewDownlod"));
    EXPECT_FALSE(defaults.synchronize());
    syncFails = false;

    // This save writes the whole store, so the change held back from the failed save is written
    // with it.
    EXPECT_TRUE(defaults.setBool(true, "flag"));
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
    EXPECT_EQ(defaults.stringForKey("isNewDownlod"), "2.3.0");
    EXPECT_TRUE(defaults.boolForKey("flag"));
}
