// The defaults on a full disk, an unreadable file, a folder that cannot be listed, a lock held by
// another instance, and two instances on one folder.
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include "TempDataDir.h"
#include "support/TextFiles.h"
#include "support/HeldDefaultsLock.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

using fnd::UserDefaults;

namespace {

// A failure this program's open() and read() give for one path while a test asks for it; the
// root a test runs as would otherwise read any file and list any folder.
struct InjectedFailure {
    std::string path;
    int openError { 0 };
    int readError { 0 };
};
std::mutex injectedMutex;
InjectedFailure injected;

// What another process does to the folder right after this one opened `path`, once: the moment
// between an open and any check of what was opened.
struct AfterOpen {
    std::string path;
    std::function<void()> action;
};
AfterOpen afterOpen;

std::string pathOfDescriptor(int fd)
{
    char target[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    return length < 0 ? "?" : std::string(target, static_cast<size_t>(length));
}

class Inject {
public:
    Inject(const std::filesystem::path& path, int openError, int readError)
    {
        std::lock_guard lock(injectedMutex);
        injected = { std::filesystem::weakly_canonical(path).string(), openError, readError };
    }
    ~Inject()
    {
        std::lock_guard lock(injectedMutex);
        injected = {};
    }
    Inject(const Inject&) = delete;
    Inject& operator=(const Inject&) = delete;
};

bool injectedFor(const std::string& path, int InjectedFailure::*which, int* error)
{
    std::lock_guard lock(injectedMutex);
    if (injected.path.empty() || injected.*which == 0)
        return false;
    std::error_code ignored;
    if (std::filesystem::weakly_canonical(path, ignored).string() != injected.path)
        return false;
    *error = injected.*which;
    return true;
}

}

extern "C" int open(const char* path, int flags, ...)
{
    static auto real = reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    int error = 0;
    if (injectedFor(path, &InjectedFailure::openError, &error)) {
        errno = error;
        return -1;
    }
    const int fd = real(path, flags, mode);
    std::function<void()> action;
    {
        std::lock_guard lock(injectedMutex);
        if (fd >= 0 && afterOpen.action && afterOpen.path == path)
            action = std::exchange(afterOpen.action, nullptr);
    }
    if (action)
        action();
    return fd;
}

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    static auto real = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(::dlsym(RTLD_NEXT, "read"));
    bool armed;
    {
        std::lock_guard lock(injectedMutex);
        armed = injected.readError != 0;
    }
    int error = 0;
    if (armed && injectedFor(pathOfDescriptor(fd), &InjectedFailure::readError, &error)) {
        errno = error;
        return -1;
    }
    return real(fd, buffer, size);
}

namespace {

// While set, the regular files of this folder may take no more blocks together than they had when
// it was set, as on a disk with no free block left: a file grows into the slack of its last block,
// or into blocks another file of the folder gave back. Where the test cannot mount a small disk.
std::atomic<bool> noGrowthArmed { false };
std::string noGrowthFolder;
uint64_t noGrowthBlocks = 0;

constexpr off_t diskBlock = 4096;

uint64_t blocksFor(off_t size)
{
    return static_cast<uint64_t>((size + diskBlock - 1) / diskBlock);
}

uint64_t blocksTaken(const std::string& folder)
{
    uint64_t blocks = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        struct stat status {};
        if (::lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode))
            blocks += blocksFor(status.st_size);
    }
    return blocks;
}

bool refusesGrowth(int fd, off_t offset, size_t size)
{
    if (!noGrowthArmed)
        return false;
    struct stat status {};
    const off_t end = offset + static_cast<off_t>(size);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || blocksFor(end) <= blocksFor(status.st_size))
        return false;
    if (!pathOfDescriptor(fd).starts_with(noGrowthFolder + "/"))
        return false;
    return blocksTaken(noGrowthFolder) + blocksFor(end) - blocksFor(status.st_size) > noGrowthBlocks;
}

}

extern "C" ssize_t write(int fd, const void* buffer, size_t size)
{
    static auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    if (refusesGrowth(fd, noGrowthArmed ? ::lseek(fd, 0, SEEK_CUR) : 0, size)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, size);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    static auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(::dlsym(RTLD_NEXT, "pwrite"));
    if (refusesGrowth(fd, offset, size)) {
        errno = ENOSPC;
        return -1;
    }
    return real(fd, buffer, size, offset);
}

namespace {

// A signed-in host's record, of about the size the app archives.
const UserDefaults::Bytes record(700, 'r');

void signIn(UserDefaults& defaults)
{
    ASSERT_TRUE(defaults.setObject("2.3.0", "isNewDownlod"));
    ASSERT_TRUE(defaults.setData(record, "userModel"));
    ASSERT_TRUE(defaults.setObject("1", "isLogin"));
}

// A small tmpfs over the data folder, filled to the last byte (where it cannot be mounted, nothing
// is), or a folder in which no file may grow.
class FullDisk {
public:
    enum class Kind { SmallDisk, NoGrowth };
    FullDisk(const std::filesystem::path& folder, Kind kind)
        : m_folder(folder)
        , m_kind(kind)
    {
        if (kind == Kind::SmallDisk)
            m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~FullDisk()
    {
        noGrowthArmed = false;
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool available() const { return m_kind == Kind::NoGrowth || m_mounted; }
    // Takes every free byte, so that no file can grow and no new one can take a block.
    void fill()
    {
        if (m_kind == Kind::NoGrowth) {
            noGrowthFolder = std::filesystem::canonical(m_folder).string();
            noGrowthBlocks = blocksTaken(noGrowthFolder);
            noGrowthArmed = true;
            return;
        }
        int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        for (size_t size = block.size(); size > 0; size /= 2) {
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) { }
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
        int probe = ::open((m_folder / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_EQ(::write(probe, "x", 1), -1) << "the disk is full";
        ::close(probe);
        ::unlink((m_folder / "probe").c_str());
    }

private:
    std::filesystem::path m_folder;
    Kind m_kind;
    bool m_mounted { false };
};

}

class UserDefaultsDiskTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::resetForTesting(); }
    void TearDown() override { UserDefaults::resetForTesting(); }

    TempDataDir dir;
    UserDefaults& defaults = UserDefaults::standard();
};

class UserDefaultsFullDiskTest : public UserDefaultsDiskTest, public ::testing::WithParamInterface<FullDisk::Kind> { };

INSTANTIATE_TEST_SUITE_P(Disks, UserDefaultsFullDiskTest, ::testing::Values(FullDisk::Kind::SmallDisk, FullDisk::Kind::NoGrowth),
    [](const auto& info) { return info.param == FullDisk::Kind::SmallDisk ? std::string("SmallDisk") : std::string("NoGrowth"); });

TEST_P(UserDefaultsFullDiskTest, ASignOutIsStoredOnAFullDisk)
{
    FullDisk disk(dir.path(), GetParam());
    if (!disk.available())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    signIn(defaults);
    disk.fill();

    // What the settings screen's logout stores.
    EXPECT_TRUE(defaults.setObject("0", "isLogin"));
    EXPECT_TRUE(defaults.removeObjectForKey("userModel"));
    EXPECT_TRUE(defaults.synchronize());

    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
    EXPECT_FALSE(defaults.objectForKey("userModel"));
    EXPECT_EQ(defaults.stringForKey("isNewDownlod"), "2.3.0");
    // Nothing of the host who left stays in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename() != "filler") {
            EXPECT_EQ(vt::readFile(entry.path()).find(std::string(20, 'r')), std::string::npos) << entry.path();
        }
    }

    // A sign-in that needs more room than there is is refused and said so, and the file stays whole.
    EXPECT_FALSE(defaults.setData(UserDefaults::Bytes(8192, 'n'), "userModel"));
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
    EXPECT_FALSE(defaults.objectForKey("userModel"));
}

TEST_F(UserDefaultsDiskTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case {
        const char* label;
        int openError;
        int readError;
        bool folderInItsPlace;
    };
    const Case cases[] = {
        { "another owner's file", EACCES, 0, false },
        { "a read error", 0, EIO, false },
        { "a folder in its place", 0, 0, true },
    };
    const std::string original = R"({"isLogin": "1", "isNewDownlod": "2.3.0"})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove_all(entry.path());
        if (c.folderInItsPlace) {
            std::filesystem::create_directories(dir.file("defaults.json"));
            vt::writeFile(dir.file("defaults.json") / "inside", original);
        } else {
            vt::writeFile(dir.file("defaults.json"), original);
        }
        {
            Inject failure(dir.file("defaults.json"), c.openError, c.readError);
            UserDefaults::resetForTesting();
            EXPECT_FALSE(defaults.objectForKey("isLogin"));
            defaults.setObject("2.4.0", "isNewDownlod");
            defaults.setObject("0", "isLogin");
        }
        // What could not be read is kept whole under its own name or the damaged file's.
        const auto kept = c.folderInItsPlace ? dir.file("defaults.json.corrupt") / "inside" : dir.file("defaults.json.corrupt");
        if (std::filesystem::exists(kept)) {
            EXPECT_EQ(vt::readFile(kept), original);
        } else {
            EXPECT_EQ(vt::readFile(dir.file("defaults.json")), original);
        }
    }
}

TEST_F(UserDefaultsDiskTest, ALockHeldByAnotherInstanceKeepsTheChangePendingWithoutBlocking)
{
    signIn(defaults);
    HeldDefaultsLock other;
    std::atomic<bool> returned { false };
    bool stored = true;
    std::thread save([&] {
        stored = defaults.setObject("0", "isLogin");
        returned = true;
    });
    // A guard against a hang, not a measure of speed: the save waits briefly, then gives up.
    for (int i = 0; i < 500 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(returned) << "the save waits for the lock without bound";
    other.release();
    save.join();
    EXPECT_FALSE(stored) << "a save that did not take is said so";
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0") << "kept in memory";

    EXPECT_TRUE(defaults.synchronize()) << "written once the lock is free";
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
    EXPECT_EQ(defaults.dataForKey("userModel"), record);
}

TEST_F(UserDefaultsDiskTest, AFolderThatCannotBeListedStillSaves)
{
    // Root lists any folder: the refusal that mode 0300 gives everyone else is made here.
    Inject failure(dir.path(), EACCES, 0);
    EXPECT_TRUE(defaults.setObject("1", "isLogin"));
    EXPECT_TRUE(defaults.removeObjectForKey("isLogin"));
    EXPECT_TRUE(defaults.setObject("0", "isLogin"));
    EXPECT_TRUE(defaults.synchronize());
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
}

TEST_F(UserDefaultsDiskTest, AFolderWithMode0300StillSavesForItsOwner)
{
    // Run as another user where this one passes every permission check.
    const uid_t other = 65534;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0 && ::chown(dir.path().c_str(), other, other) != 0)
        GTEST_SKIP() << "cannot hand the folder to another user";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(other) != 0 || ::setuid(other) != 0))
            ::_exit(2);
        UserDefaults instance;
        bool saved = instance.setObject("0", "isLogin") && instance.synchronize();
        instance.reload();
        ::_exit(saved && instance.stringForKey("isLogin") == "0" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "cannot become another user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(UserDefaultsDiskTest, TwoInstancesOnOneFolderKeepEachOthersKeys)
{
    UserDefaults first;
    UserDefaults second;
    ASSERT_TRUE(first.setObject("9", "removedBySecond"));
    // Both started before either changed anything else.
    EXPECT_EQ(second.stringForKey("removedBySecond"), "9");
    EXPECT_FALSE(first.objectForKey("isNewDownlod"));

    EXPECT_TRUE(first.setData(record, "userModel"));
    EXPECT_TRUE(second.setObject("2.3.0", "isNewDownlod"));
    EXPECT_TRUE(second.removeObjectForKey("removedBySecond"));
    EXPECT_TRUE(first.setObject("1", "isLogin"));

    UserDefaults fresh;
    EXPECT_EQ(fresh.dataForKey("userModel"), record) << "the first's sign-in";
    EXPECT_EQ(fresh.stringForKey("isNewDownlod"), "2.3.0") << "the second's flag";
    EXPECT_EQ(fresh.stringForKey("isLogin"), "1");
    EXPECT_FALSE(fresh.objectForKey("removedBySecond")) << "a removal holds too";
}

TEST_F(UserDefaultsDiskTest, ALockFileReplacedWhileASaveWaitsOnItIsTakenUnderItsNewName)
{
    signIn(defaults);
    const auto lockPath = dir.file("defaults.json.lock");
    auto waiters = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error) == lockPath)
                ++count;
        }
        return count;
    };
    auto held = std::make_unique<HeldDefaultsLock>();
    std::atomic<bool> stored { true };
    std::thread save([&] { stored = defaults.setObject("0", "isLogin"); });
    // The save has the old lock file open and waits on it ...
    for (int i = 0; i < 100000 && waiters() < 2; ++i)
        std::this_thread::yield();
    // ... when another instance takes the name over (the folder deleted and made again, or a lock
    // file it could not use replaced) and holds the new file.
    std::filesystem::remove(lockPath);
    HeldDefaultsLock other;
    held.reset();
    save.join();
    EXPECT_FALSE(stored) << "written while another instance held the lock under the name";
    other.release();
    EXPECT_TRUE(defaults.synchronize());
    UserDefaults::resetForTesting();
    EXPECT_EQ(defaults.stringForKey("isLogin"), "0");
}

// Whoever may write in the data folder can put a second name of any file under the spare's name and
// change it again right after the app opened that name: no such file is ever written into, and
// the change is stored all the same.
TEST_F(UserDefaultsDiskTest, NothingSlippedUnderTheSparesNameIsWrittenInto)
{
    namespace fs = std::filesystem;
    TempDataDir elsewhere;
    fnd::Settings::shared().data_dir = dir.path().string();
    const fs::path outside = elsewhere.file("letters.txt");
    const fs::path spare = dir.file("defaults.json.spare");
    const std::string letters(5007, 'l');
    const UserDefaults::Bytes newRecord(720, 'n');
    struct Case {
        const char* label;
        std::function<void()> afterTheOpen;
    };
    const Case cases[] = {
        { "a pipe in its place",
            [&] {
                fs::remove(spare);
                EXPECT_EQ(::mkfifo(spare.c_str(), 0600), 0);
            } },
        { "nothing in its place", [&] { fs::remove(spare); } },
        { "the second name again",
            [&] {
                fs::remove(spare);
                fs::create_hard_link(outside, spare);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        UserDefaults::resetForTesting();
        signIn(defaults);
        vt::writeFile(outside, letters);
        ASSERT_EQ(::chmod(outside.c_str(), 0644), 0);
        fs::remove(spare);
        fs::create_hard_link(outside, spare);
        {
            std::lock_guard lock(injectedMutex);
            afterOpen = { spare.string(), c.afterTheOpen };
        }
        EXPECT_TRUE(defaults.setData(newRecord, "userModel"));
        {
            std::lock_guard lock(injectedMutex);
            afterOpen = {};
        }

        EXPECT_EQ(vt::readFile(outside), letters) << "the file outside the folder is as it was";
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644));
        UserDefaults::resetForTesting();
        EXPECT_EQ(defaults.dataForKey("userModel"), newRecord);
        EXPECT_EQ(defaults.stringForKey("isLogin"), "1");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("defaults.json"))));
    }
}
