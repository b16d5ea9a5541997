#include "platform/foundation/Bundle.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fnd {

namespace fs = std::filesystem;

Bundle& Bundle::main()
{
    static Bundle bundle;
    return bundle;
}

std::string Bundle::resourcePath() const
{
    return Settings::shared().resources_dir;
}

const Value& Bundle::info()
{
    std::string path = (fs::path(resourcePath()) / "Info.json").string();
    if (m_info && m_infoFrom == path)
        return *m_info;
    m_infoFrom = path;
    m_info = Value::object();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        debugLog("bundle: no info dictionary at %@", path);
        return *m_info;
    }
    std::stringstream text;
    text << in.rdbuf();
    Value parsed = parseJson(text.str());
    if (parsed.is_object())
        m_info = std::move(parsed);
    else
        debugLog("bundle: info dictionary at %@ is not a JSON object", path);
    return *m_info;
}

std::string Bundle::shortVersionString()
{
    std::lock_guard lock(m_mutex);
    if (m_versionOverride)
        return *m_versionOverride;
    const Value& dictionary = info();
    auto it = dictionary.find("CFBundleShortVersionString");
    if (it == dictionary.end() || it->is_null())
        return "";
    return describe(*it);
}

void Bundle::setShortVersionStringForTesting(std::optional<std::string> version)
{
    std::lock_guard lock(m_mutex);
    m_versionOverride = std::move(version);
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const Value& dictionary = info();
    auto it = dictionary.find(key);
    if (it == dictionary.end())
        return std::nullopt;
    return *it;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& extension) const
{
    if (name.empty())
        return std::nullopt;
    fs::path relative(extension.empty() ? name : name + "." + extension);
    if (relative.is_absolute() || relative.has_root_path())
        return std::nullopt;
    for (const auto& part : relative) {
        if (part == "..")
            return std::nullopt;
    }
    fs::path full = fs::path(resourcePath()) / relative;
    std::error_code error;
    if (!fs::is_regular_file(full, error))
        return std::nullopt;
    return full.string();
}

void Bundle::reload()
{
    std::lock_guard lock(m_mutex);
    m_info.reset();
}

}
