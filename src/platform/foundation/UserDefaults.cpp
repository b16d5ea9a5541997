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

void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool writeFileAtomically(const fs::path& target, const std::string& contents)
{
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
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
    // The new name lives in the folder: flushed as well, so that it is the one found after a crash.
    syncFolder(target.parent_path());
    return true;
}

// A write that a crash cut short leaves its temporary file behind; nothing else would ever
// remove it.
void removeLeftoverWrites(const fs::path& target)
{
    const std::string prefix = target.filename().string() + kTempMark;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        if (entry.path().filename().string().starts_with(prefix))
            fs::remove(entry.path(), error);
    }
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
        fs::path aside = m_loadedFrom + ".corrupt";
        fs::rename(m_loadedFrom, aside, error);
        if (error)
            fs::remove(m_loadedFrom, error);
        debugLog("user defaults: unreadable file moved aside to %@", aside.string());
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

void UserDefaults::setObject(const std::string& value, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    m_values[key] = value;
    changed();
}

void UserDefaults::setData(const Bytes& value, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    m_values[key] = Value { { kDataMember, Base64::encode(value) } };
    changed();
}

void UserDefaults::setInteger(int64_t value, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    m_values[key] = value;
    changed();
}

void UserDefaults::setBool(bool value, const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    m_values[key] = value;
    changed();
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    if (m_values.erase(key) == 0)
        return;
    changed();
}

void UserDefaults::changed()
{
    m_dirty = true;
    write();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    ensureLoaded();
    return !m_dirty || write();
}

bool UserDefaults::write()
{
    // Text that is not valid UTF-8 is stored with replacement characters rather than refused.
    std::string text = m_values.dump(2, ' ', false, Value::error_handler_t::replace);
    if (!writeFileAtomically(m_loadedFrom, text)) {
        debugLog("user defaults: cannot write %@", m_loadedFrom);
        return false;
    }
    m_dirty = false;
    return true;
}

}
