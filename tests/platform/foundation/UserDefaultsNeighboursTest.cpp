// Odd things beside the defaults file, or in its place: none of them blanks the settings, holds the
// start, or stops the saves for good.
#include "platform/foundation/UserDefaults.h"

#include "TempDataDir.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <string>

using fnd::UserDefaults;
namespace fs = std::filesystem;

namespace {

const UserDefaults::Bytes oldRecord(700, 'o');
const UserDefaults::Bytes newRecord(720, 'n');

// The user another uid stands for, where this process passes every permission check.
constexpr uid_t otherUser = 65534;

// Why a story run apart failed, "" when it did not.
using Story = std::function<std::string()>;

struct Outcome {
    bool ran { true }; // false: the child could not become the other user
    std::string failure;
};

// Runs `story` in a child process, as another user when asked, killed when it takes far longer than
// it should: a start that blocks fails this test instead of hanging the run.
Outcome runApart(const Story& story, bool asOtherUser)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return { true, "no pipe" };
    pid_t child = ::fork();
    if (child < 0)
        return { true, "no fork" };
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (asOtherUser && ::geteuid() == 0 && (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0))
            ::_exit(2);
        ::alarm(30);
        const std::string failure = story();
        (void)!::write(pipeEnds[1], failure.data(), failure.size());
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            break;
        said.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return { true, WTERMSIG(status) == SIGALRM ? "blocked, and killed" : std::string("killed by ") + ::strsignal(WTERMSIG(status)) };
    if (WEXITSTATUS(status) == 2)
        return { false, "" };
    if (WEXITSTATUS(status) != 0 && said.empty())
        said = "failed";
    return { true, said };
}

std::string expectString(UserDefaults& defaults, const char* key, const std::optional<std::string>& wanted)
{
    auto found = defaults.stringForKey(key);
    if (found == wanted)
        return "";
    return std::string(key) + " reads " + (found ? '"' + *found + '"' : "nothing") + ", not " + (wanted ? '"' + *wanted + '"' : "nothing");
}

// The app starts on the folder, maybe something happens while it runs, the host saves a new profile,
// and the app starts again.
std::string startSaveAndStartAgain(bool settingsRead, const std::function<void()>& whileRunning)
{
    UserDefaults app;
    const std::optional<std::string> signedIn = settingsRead ? std::optional<std::string>("1") : std::nullopt;
    if (auto wrong = expectString(app, "isLogin", signedIn); !wrong.empty())
        return "at the start, " + wrong;
    if (whileRunning)
        whileRunning();
    // What the profile screen stores; a refused one says "登录信息保存失败" at the sign-in.
    if (!app.setData(newRecord, "userModel"))
        return "the save is refused";
    app.reload();
    if (app.dataForKey("userModel") != newRecord)
        return "the saved record is lost";
    if (auto wrong = expectString(app, "isLogin", signedIn); !wrong.empty())
        return "at the next start, " + wrong;
    if (auto wrong = expectString(app, "isNewDownlod", settingsRead ? std::optional<std::string>("2.3.0") : std::nullopt); !wrong.empty())
        return "at the next start, " + wrong;
    return "";
}

}

class UserDefaultsNeighboursTest : public ::testing::Test {
protected:
    void TearDown() override { UserDefaults::resetForTesting(); }

    // A host signed in on an earlier run: the file, its lock and its spare as the app leaves them.
    void signedInFolder()
    {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
        UserDefaults earlier;
        ASSERT_TRUE(earlier.setObject("2.3.0", "isNewDownlod"));
        ASSERT_TRUE(earlier.setData(oldRecord, "userModel"));
        ASSERT_TRUE(earlier.setObject("1", "isLogin"));
    }
    // Leaves the folder and all in it to the other user.
    void handToOtherUser()
    {
        ASSERT_EQ(::chown(dir.path().c_str(), otherUser, otherUser), 0);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            ASSERT_EQ(::lchown(entry.path().c_str(), otherUser, otherUser), 0);
    }
    // What a regular file of the folder is, or "" when there is none under the name: "own file" when
    // it has one name and is `owner`'s alone.
    static std::string regularFile(const fs::path& path, uid_t owner)
    {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return "";
        if (!S_ISREG(status.st_mode))
            return "not a regular file";
        if (status.st_nlink != 1)
            return "a file with " + std::to_string(status.st_nlink) + " names";
        if (status.st_uid != owner)
            return "a file of user " + std::to_string(status.st_uid);
        if ((status.st_mode & 077) != 0)
            return "a file others may use, mode " + std::to_string(status.st_mode & 0777);
        return "own file";
    }
    // A file of another user (root, who made it) that everyone may read and write.
    static void putEverybodysFile(const fs::path& path, const std::string& text)
    {
        fs::remove_all(path);
        vt::writeFile(path, text);
        ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    }
    // Folders of somebody's, each with a file in it, under the names things are kept aside as.
    static void putKeptFolders(const fs::path& name, int count)
    {
        for (int n = 0; n < count; ++n) {
            const fs::path kept = keptName(name, n);
            fs::create_directories(kept);
            vt::writeFile(kept / "inside", "somebody's " + std::to_string(n));
        }
    }
    static fs::path keptName(const fs::path& name, int n)
    {
        return name.string() + ".corrupt" + (n ? "." + std::to_string(n) : "");
    }
    // What the folders kept aside for `name` hold, under whatever number each is now.
    static std::multiset<std::string> keptFolderContents(const fs::path& name)
    {
        std::multiset<std::string> found;
        for (int n = 0; n < 100; ++n) {
            if (fs::is_directory(fs::symlink_status(keptName(name, n))))
                found.insert(fs::exists(keptName(name, n) / "inside") ? vt::readFile(keptName(name, n) / "inside") : "emptied");
        }
        return found;
    }
    static std::multiset<std::string> somebodysFolders(int count, const std::string& plusOne = "")
    {
        std::multiset<std::string> wanted;
        for (int n = 0; n < count; ++n)
            wanted.insert("somebody's " + std::to_string(n));
        if (!plusOne.empty())
            wanted.insert(plusOne);
        return wanted;
    }

    TempDataDir dir;
};

TEST_F(UserDefaultsNeighboursTest, NoOddNeighbourLosesTheSettingsHoldsTheStartOrStopsTheSaves)
{
    const fs::path settings = dir.file("defaults.json");
    const fs::path lock = dir.file("defaults.json.lock");
    const fs::path spare = dir.file("defaults.json.spare");
    struct Case {
        const char* label;
        std::function<void()> arrange;
        bool settingsRead { true };
        std::function<void()> whileRunning {};
        std::function<void()> check {};
        bool asOtherUser { false };
    };
    // A folder under `name`, and folders of somebody's under every name it would be kept aside as:
    // all of them stay with all that is in them.
    auto aFolderAmongKeptFolders = [&](const char* label, const fs::path& name, bool settingsRead) {
        return Case { label,
            [=] {
                putKeptFolders(name, 10);
                fs::remove(name);
                fs::create_directories(name);
                vt::writeFile(name / "inside", "the newest");
            },
            settingsRead, {}, [=] { EXPECT_EQ(keptFolderContents(name), somebodysFolders(10, "the newest")); } };
    };
    const Case cases[] = {
        { "a spare that is a second name of the settings",
            [&] {
                fs::remove(spare);
                fs::create_hard_link(settings, spare);
            } },
        { "a pipe in place of the settings",
            [&] {
                fs::remove(settings);
                ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
            },
            false, {},
            [&] { EXPECT_TRUE(fs::is_fifo(dir.file("defaults.json.corrupt"))) << "kept aside"; } },
        { "the lock a folder",
            [&] {
                fs::remove(lock);
                fs::create_directories(lock);
                vt::writeFile(lock / "inside", "somebody's");
            },
            true, {}, [&] { EXPECT_EQ(vt::readFile(dir.file("defaults.json.lock.corrupt") / "inside"), "somebody's"); } },
        { "the lock a link to nowhere",
            [&] {
                fs::remove(lock);
                fs::create_symlink(dir.file("nowhere"), lock);
            },
            true, {},
            [&] { EXPECT_FALSE(fs::exists(dir.file("nowhere"))); } },
        { "the lock a link to a file",
            [&] {
                vt::writeFile(dir.file("elsewhere"), "kept");
                fs::remove(lock);
                fs::create_symlink(dir.file("elsewhere"), lock);
            },
            true, {}, [&] { EXPECT_EQ(vt::readFile(dir.file("elsewhere")), "kept"); } },
        { "the spare a folder",
            [&] {
                fs::remove(spare);
                fs::create_directories(spare);
                vt::writeFile(spare / "inside", "somebody's");
            },
            true, {}, [&] { EXPECT_EQ(vt::readFile(dir.file("defaults.json.spare.corrupt") / "inside"), "somebody's"); } },
        { "a lock another user left for himself alone",
            [&] {
                fs::remove(lock);
                ::close(::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            },
            true, {}, {}, true },
        { "every name for a kept copy taken",
            [&] {
                vt::writeFile(settings, "{\"isLogin\": \"1\"");
                for (int n = 0; n < 10; ++n)
                    vt::writeFile(dir.file("defaults.json.corrupt" + (n ? "." + std::to_string(n) : "")), "kept " + std::to_string(n));
            },
            false, {},
            [&] {
                std::multiset<std::string> kept;
                for (int n = 0; n < 10; ++n)
                    kept.insert(vt::readFile(dir.file("defaults.json.corrupt" + (n ? "." + std::to_string(n) : ""))));
                std::multiset<std::string> wanted { "{\"isLogin\": \"1\"" };
                for (int n = 1; n < 10; ++n)
                    wanted.insert("kept " + std::to_string(n));
                EXPECT_EQ(kept, wanted) << "the damaged file and the newest of those kept before";
            } },
        { "a spare of 16 MB made by someone else", [&] { vt::writeFile(spare, std::string(16 << 20, 'x')); } },
        { "the data folder deleted while the app runs", [] {}, true, [&] { fs::remove_all(dir.path()); } },
        // Files of another user that this one may write: none of them is written, nor becomes the
        // settings, where that user would read the host's record.
        { "a spare of another user that everybody may write", [&] { putEverybodysFile(spare, std::string(800, ' ')); },
            true, {}, {}, true },
        { "a lock of another user that everybody may write", [&] { putEverybodysFile(lock, ""); }, true, {}, {}, true },
        { "the settings a file of another user that everybody may write",
            [&] {
                const std::string text = vt::readFile(settings);
                putEverybodysFile(settings, text);
            },
            true, {}, {}, true },
        aFolderAmongKeptFolders("the lock a folder, and every name to keep it aside a folder too", lock, true),
        aFolderAmongKeptFolders("the spare a folder, and every name to keep it aside a folder too", spare, true),
        aFolderAmongKeptFolders("the settings a folder, and every name to keep them aside a folder too", settings, false),
        { "the oldest kept copies folders, ten files after them, and damaged settings",
            [&] {
                putKeptFolders(settings, 5);
                for (int n = 5; n < 15; ++n)
                    vt::writeFile(keptName(settings, n), "kept " + std::to_string(n));
                vt::writeFile(settings, "{\"isLogin\": \"1\"");
            },
            false, {},
            [&] {
                EXPECT_EQ(keptFolderContents(settings), somebodysFolders(5));
                std::multiset<std::string> kept, wanted { "{\"isLogin\": \"1\"" };
                for (int n = 5; n < 15; ++n) {
                    kept.insert(vt::readFile(keptName(settings, n)));
                    if (n > 5)
                        wanted.insert("kept " + std::to_string(n));
                }
                EXPECT_EQ(kept, wanted) << "the damaged file in place of the oldest kept file";
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        signedInFolder();
        if (c.asOtherUser) {
            // Only root can leave a file here that is not the folder owner's.
            if (::geteuid() != 0) {
                std::cout << "[ SKIPPED  ] " << c.label << ": not run as root\n";
                continue;
            }
            handToOtherUser();
        }
        c.arrange();
        auto outcome = runApart([&] { return startSaveAndStartAgain(c.settingsRead, c.whileRunning); }, c.asOtherUser);
        if (!outcome.ran) {
            std::cout << "[ SKIPPED  ] " << c.label << ": cannot become another user here\n";
            continue;
        }
        EXPECT_EQ(outcome.failure, "");

        // The settings, their lock and their spare are plain files of the app's user alone, and the
        // spare is no longer than the settings.
        const uid_t owner = c.asOtherUser ? otherUser : ::geteuid();
        EXPECT_EQ(regularFile(settings, owner), "own file");
        EXPECT_EQ(regularFile(lock, owner), "own file");
        EXPECT_EQ(regularFile(spare, owner), "own file");
        if (regularFile(settings, owner) == "own file" && regularFile(spare, owner) == "own file") {
            EXPECT_LT(fs::file_size(settings), 4096u);
            EXPECT_EQ(fs::file_size(spare), fs::file_size(settings));
        }
        if (c.check)
            c.check();
    }
}
