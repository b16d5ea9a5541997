#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <stdlib.h>
#include <unistd.h>

namespace fnd {

namespace fs = std::filesystem;

namespace {

// Bytes are kept as {"$data": "<base64>"} so they stay apart from strings in the JSON file.
constexpr const char* kDataMember = "$data";

bool isData(const Value& value)
{
    return value.is_object() && value.size() == 1 && value.contains(kDataMember) && value[kDataMember].is_string();
}

bool isValidEntry(const Value& value)
{
    return value.is_string() || value.is_boolean() || value.is_number_integer() || value.is_number_unsigned()
        || value.is_number_float() || (isData(value) && Base64::decode(value[kDataMember].get_ref<const std::string&>()));
}

std::optional<int64_t> leadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    (void)end;
    return value;
}

// A write goes to "<file>.tmp<random>" beside the file, then takes its name.
constexpr const char* kTempMark = ".tmp";

bool writeAll(int fd, const std::string& contents)
{
    size_t done = 0;
    while (done < contents.size()) {
        ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The data folder, held while a write of the defaults is in flight: every instance of the app on
// the folder writes under it, so a start-up that finds it free knows that no temporary file
// beside the defaults belongs to a live write. Released when closed, also by a process that dies.
class FolderLock {
public:
    FolderLock(const fs::path& folder, bool wait)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        int result;
        do
            result = ::flock(m_fd, LOCK_EX | (wait ? 0 : LOCK_NB));
        while (result != 0 && errno == EINTR);
        m_held = result == 0;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return m_held; }
    // The new name lives in the folder: flushed as well, so that it is the one found after a crash.
    void syncFolder() const
    {
        if (m_fd >= 0)
            ::fsync(m_fd);
    }

private:
    int m_fd;
    bool m_held { false };
};

bool writeFileAtomically(const fs::path& target, const std::string& contents)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    FolderLock lock(target.parent_path(), true);
    if (!lock.held())
        return false;
    std::string temp = target.string() + kTempMark + "XXXXXX";
    // Made for the owner only: the file holds the signed-in user's personal record.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    // The bytes reach the disk before the name points at them: otherwise a power cut soon after
    // the rename can leave an empty file under the name, and the user signed out.
    bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    lock.syncFolder();
    return true;
}

// A write that a crash cut short leaves its temporary file behind; nothing else would ever
// remove it. While another instance of the app holds the folder, a temporary file may be its
// save in flight: they are left for a later start.
void removeLeftoverWrites(const fs::path& target)
{
    FolderLock lock(target.parent_path(), false);
    if (!lock.held())
        return;
    const std::string prefix = target.filename().string() + kTempMark;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path(), error);
    }
}

// Moves an unreadable file out of the defaults' way, kept for inspection under "<file>.corrupt"
// or, when that name is taken by something that cannot be replaced, the first free
// "<file>.corrupt.<n>". Whatever stays under the file's name would fail every later save.
void moveAside(const fs::path& file)
{
    std::error_code error;
    for (int n = 0; n < 10; ++n) {
        fs::path aside = file.string() + ".corrupt" + (n == 0 ? "" : "." + std::to_string(n));
        fs::rename(file, aside, error);
        if (!error) {
            debugLog("user defaults: unreadable file moved aside to %@", aside.string());
            return;
        }
    }
    fs::remove(file, error);
    if (error)
        debugLog("user defaults: cannot move the unreadable %@ out of the way", file.string());
}

}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

std::string UserDefaults::filePath()
{
    return (fs::path(Settings::shared().data_dir) / "defaults.json").string();
}

void UserDefaults::reload()
{
    std::lock_guard lock(m_mutex);
    m_loaded = false;
    m_dirty = false;
    m_values = Value::object();
}

void UserDefaults::ensureLoaded()
{
    // A different data folder is a different app install: read that one's file.
    if (m_loaded && m_loadedFrom == filePath())
        return;
    load();
}

void UserDefaults::load()
{
    m_loaded = true;
    m_dirty = false;
    m_loadedFrom = filePath();
    m_values = Value::object();

    std::error_code error;
    removeLeftoverWrites(m_loadedFrom);
    if (!fs::exists(m_loadedFrom, error))
        return;
    std::ifstream in(m_loadedFrom, std::ios::binary);
    if (!in) {
        debugLog("user defaults: cannot read %@", m_loadedFrom);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    in.close();

    Value parsed = parseJson(text.str());
    bool sound = parsed.is_object();
    if (sound) {
        for (const auto& [key, value] : parsed.items()) {
            if (!isValidEntry(value)) {
                sound = false;
                break;
            }
        }
    }
    if (!sound) {
        // Keep the damaged file for inspection and start clean rather than fail to launch.
        moveAside(m_loadedFrom);
        return;
    }
    m_values = std::move(parsed);
}

const Value* UserDefaults::find(const std::string& key)
{
    ensureLoaded();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &*it;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const Value* value = find(key);
    if (!value || isData(*value))
        return std::nullopt;
    return describe(*value);
}

std::optional<UserDefaults::Bytes> UserDefaults::dataForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const Value* value = find(key);
    if (!value || !isData(*value))
        return std::nullopt;
    return Base64::decode((*value)[kDataMember].get_ref<const std::string&>());
}

int64_t UserDefaults::integerForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const Value* value = find(key);
    if (!value)
        return 0;
    if (value->is_number_integer() || value->is_number_unsigned())
        return value->get<int64_t>();
    if (value->is_number_float())
        return static_cast<int64_t>(value->get<double>());
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return leadingInteger(value->get_ref<const std::string&>()).value_or(0);
    return 0;
}

bool UserDefaults::boolForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const Value* value = find(key);
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        size_t i = text.find_first_not_of(" \t\n");
        if (i == std::string::npos)
            return false;
        char c = text[i];
        return (c >= '1' && c <= '9') || c == 'y' || c == 'Y' || c == 't' || c == 'T';
    }
    return false;
}

bool UserDefaults::objectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    return find(key) != nullptr;
}

bool UserDefaults::setObject(const std::string& value, const std::string& key)
{
    return change(key, Value(value));
}

bool UserDefaults::setData(const Bytes& value, const std::string& key)
{
    return change(key, Value { { kDataMember, Base64::encode(value) } });
}

bool UserDefaults::setInteger(int64_t value, const std::string& key)
{
    return change(key, Value(value));
}

bool UserDefaults::setBool(bool value, const std::string& key)
{
    return change(key, Value(value));
}

bool UserDefaults::removeObjectForKey(const std::string& key)
{
    return change(key, std::nullopt);
}

bool UserDefaults::change(const std::string& key, std::optional<Value> value)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    std::optional<Value> previous;
    if (auto it = m_values.find(key); it != m_values.end())
        previous = *it;
    else if (!value)
        return !m_dirty || write() == Written::Yes;
    const bool wasDirty = m_dirty;
    if (value)
        m_values[key] = std::move(*value);
    else
        m_values.erase(key);
    m_dirty = true;
    Written written = write();
    // A write can fail for a moment (the disk, the folder); one more try before it is reported.
    if (written == Written::Failed)
        written = write();
    switch (written) {
    case Written::Yes:
        return true;
    case Written::Refused:
        // The file keeps what it had, and so does memory: a value the file cannot hold must not
        // stop every later change from reaching it.
        if (previous)
            m_values[key] = std::move(*previous);
        else
            m_values.erase(key);
        m_dirty = wasDirty;
        return false;
    case Written::Failed:
        // Still pending: written with the next change or synchronize().
        return false;
    }
    return false;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    return !m_dirty || write() == Written::Yes;
}

UserDefaults::Written UserDefaults::write()
{
    // Text that is not valid UTF-8 is stored with replacement characters rather than refused.
    std::string text = m_values.dump(2, ' ', false, Value::error_handler_t::replace);
    // What load() would refuse is never written: the next start would move the whole file aside.
    std::string why;
    if (!withinJsonLimits(text, &why)) {
        debugLog("user defaults: not written, the file would be %@", why);
        return Written::Refused;
    }
    if (!writeFileAtomically(m_loadedFrom, text)) {
        debugLog("user defaults: cannot write %@", m_loadedFrom);
        return Written::Failed;
    }
    m_dirty = false;
    return Written::Yes;
}

}
