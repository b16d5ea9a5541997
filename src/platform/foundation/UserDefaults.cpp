#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Base64.h"
#include "platform/foundation/DefaultsFile.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>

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

// How long a change waits for another instance that holds the file: briefly, on the main thread.
constexpr std::chrono::milliseconds kLockWait(250);

// The entries of a file's text, or nothing when it is not a sound defaults file.
std::optional<Value> parseEntries(const std::string& text)
{
    Value parsed = parseJson(text);
    if (!parsed.is_object())
        return std::nullopt;
    for (const auto& [key, value] : parsed.items()) {
        if (!isValidEntry(value))
            return std::nullopt;
    }
    return parsed;
}

// What the file holds: its entries, none when there is no file, or nothing when it is damaged or
// cannot be read.
std::optional<Value> storedEntries(const DefaultsFile::Contents& contents)
{
    if (contents.state == DefaultsFile::State::Missing)
        return Value::object();
    if (contents.state == DefaultsFile::State::Read)
        return parseEntries(contents.text);
    return std::nullopt;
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
    m_pending.clear();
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
    m_pending.clear();
    m_loadedFrom = filePath();
    m_values = Value::object();

    DefaultsFile file(m_loadedFrom);
    file.removeLeftovers();
    if (auto entries = storedEntries(file.read(maxJsonBytes))) {
        m_values = std::move(*entries);
        return;
    }
    // A save of another instance blanks the file it replaced, which a read at that moment may
    // have met: damage is only taken for what it is when read again under the lock.
    DefaultsFile::Lock lock(file, kLockWait);
    if (lock.held()) {
        if (auto entries = storedEntries(file.read(maxJsonBytes))) {
            m_values = std::move(*entries);
            return;
        }
        // Damaged, or not to be read by this process: kept for inspection, and the app starts
        // clean rather than fail to launch. Where it cannot be moved, it stays, and every write
        // refuses to replace it (see write()).
        debugLog("user defaults: cannot read %@", m_loadedFrom);
        file.moveAside();
        return;
    }
    debugLog("user defaults: cannot read %@ while another instance holds it; left for a later save", m_loadedFrom);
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
    std::optional<std::optional<Value>> pendingBefore;
    if (auto it = m_pending.find(key); it != m_pending.end())
        pendingBefore = it->second;

    if (value)
        m_values[key] = *value;
    else
        m_values.erase(key);
    // A removal is written too: another instance may have stored the key since this one read.
    m_pending[key] = std::move(value);
    Written written = write();
    // A write can fail for a moment (the disk, the folder); one more try before it is reported.
    // A lock another instance holds has had its wait already.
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
        if (pendingBefore)
            m_pending[key] = std::move(*pendingBefore);
        else
            m_pending.erase(key);
        return false;
    case Written::Failed:
    case Written::Locked:
        // Still pending: written with the next change or synchronize().
        return false;
    }
    return false;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // Nothing read yet, so nothing changed either.
    if (!m_loaded)
        return true;
    ensureLoaded();
    return m_pending.empty() || write() == Written::Yes;
}

UserDefaults::Written UserDefaults::write()
{
    DefaultsFile file(m_loadedFrom);
    DefaultsFile::Lock lock(file, kLockWait);
    if (!lock.held()) {
        debugLog("user defaults: %@ is held by another instance; the change stays pending", m_loadedFrom);
        return Written::Locked;
    }
    // The file as it stands: another instance may have written since this one read it. One that
    // is damaged or cannot be read is moved aside and what this instance knows takes its place;
    // it is never written over. With no file at all (its folder deleted while the app runs) there
    // is nothing to merge with: all that this instance holds is written, not just its changes.
    Value merged = m_values;
    auto contents = file.read(maxJsonBytes);
    if (contents.state != DefaultsFile::State::Missing) {
        if (auto entries = storedEntries(contents))
            merged = std::move(*entries);
        else if (!file.moveAside())
            return Written::Failed;
    }
    for (const auto& [key, value] : m_pending) {
        if (value)
            merged[key] = *value;
        else
            merged.erase(key);
    }

    // Text that is not valid UTF-8 is stored with replacement characters rather than refused.
    std::string text = merged.dump(2, ' ', false, Value::error_handler_t::replace);
    // What load() would refuse is never written: the next start would move the whole file aside.
    std::string why;
    if (!withinJsonLimits(text, &why)) {
        debugLog("user defaults: not written, the file would be %@", why);
        return Written::Refused;
    }
    if (!file.write(text)) {
        debugLog("user defaults: cannot write %@", m_loadedFrom);
        return Written::Failed;
    }
    m_values = std::move(merged);
    m_pending.clear();
    return Written::Yes;
}

}
