#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fnd {

// The app's small persistent settings: strings, bytes, integers and booleans by key. Kept as
// JSON in <data_dir>/defaults.json (see DefaultsFile), read on first use and written after every
// change. A write holds the file's lock, reads the file as it stands and applies to it the keys
// this instance changed (set or removed), so that a second instance of the app on the same folder
// never loses a key to the other. The lock is waited for briefly, never without bound: a change
// that cannot take it stays pending, as one whose write failed. A file that exists but cannot be
// read, or is damaged, is moved aside and kept, never written over. A change that would make the
// file longer than the reader takes is refused: the file and memory keep what they had.
class UserDefaults {
public:
    using Bytes = std::vector<uint8_t>;

    static UserDefaults& standard();

    // nullopt when the key is absent or holds bytes; an integer or boolean reads as its text.
    std::optional<std::string> stringForKey(const std::string& key);
    // nullopt when the key is absent or does not hold bytes.
    std::optional<Bytes> dataForKey(const std::string& key);
    // 0 when absent or not a number; a string reads as its leading integer.
    int64_t integerForKey(const std::string& key);
    // false when absent; numbers are true when not 0, strings when they start with 1-9, 'y',
    // 'Y', 't' or 'T'.
    bool boolForKey(const std::string& key);
    // Whether anything is stored under the key.
    bool objectForKey(const std::string& key);

    // Each returns whether the change is on disk. When it is not, either it was refused (too long
    // for the file: nothing changed) or the write failed or found the file locked (kept in memory
    // and written again with the next change or synchronize()).
    bool setObject(const std::string& value, const std::string& key);
    bool setData(const Bytes& value, const std::string& key);
    bool setInteger(int64_t value, const std::string& key);
    bool setBool(bool value, const std::string& key);
    bool removeObjectForKey(const std::string& key);

    // Writes pending changes now. Changes are written as they happen, so this only retries a
    // write that failed or found the file locked. Returns whether every change made here is on
    // disk. The platform calls it when the app leaves the screen and when it ends.
    bool synchronize();

    // Forgets what is in memory; the next access reads the file again, as a fresh process would.
    void reload();
    static void resetForTesting() { standard().reload(); }

    // The file in use: <Settings::shared().data_dir>/defaults.json.
    static std::string filePath();

private:
    enum class Written { Yes, Refused, Failed, Locked };

    void ensureLoaded();
    void load();
    // Sets (or, with nullopt, removes) one value and writes the file.
    bool change(const std::string& key, std::optional<Value> value);
    Written write();
    const Value* find(const std::string& key);

    std::recursive_mutex m_mutex;
    bool m_loaded { false };
    std::string m_loadedFrom;
    Value m_values = Value::object();
    // The keys changed here and not yet written: the new value, or null for a removal.
    std::map<std::string, std::optional<Value>> m_pending;
};

}
