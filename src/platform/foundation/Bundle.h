#pragma once

#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>

namespace fnd {

// The app's bundle: the info dictionary (resources/Info.json) and the resource folder
// (Settings::shared().resources_dir).
class Bundle {
public:
    static Bundle& main();

    // "CFBundleShortVersionString" of the info dictionary, "" when it has none.
    std::string shortVersionString();
    // Tests pretend to be another version; nullopt returns to the info dictionary.
    void setShortVersionStringForTesting(std::optional<std::string> version);

    // A member of the info dictionary, nullopt when absent.
    std::optional<Value> objectForInfoDictionaryKey(const std::string& key);

    // The full path of a resource file under the resource folder ("name" or "name" + "." +
    // extension), nullopt when there is no such file. Names that would leave the folder
    // (absolute, or with a ".." part) find nothing.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& extension = "") const;
    std::string resourcePath() const;

    // Forgets the info dictionary read so far (after tests change resources_dir).
    void reload();

private:
    const Value& info();

    std::mutex m_mutex;
    std::optional<Value> m_info;
    std::string m_infoFrom;
    std::optional<std::string> m_versionOverride;
};

}
