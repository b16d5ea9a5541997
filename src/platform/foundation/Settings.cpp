#include "platform/foundation/Settings.h"

#include "platform/foundation/Value.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef VARDLY_SOURCE_DIR
#define VARDLY_SOURCE_DIR "."
#endif

namespace fnd {

namespace {

template<typename T>
void take(const Value& json, const char* key, T& field)
{
    auto it = json.find(key);
    if (it != json.end() && !it->is_null())
        field = it->get<T>();
}

}

std::string Settings::sourceDir()
{
    if (const char* dir = std::getenv("VARDLY_HOME"); dir && *dir)
        return dir;
    return VARDLY_SOURCE_DIR;
}

std::string Settings::defaultsPath()
{
    return sourceDir() + "/config/settings.json";
}

void Settings::applyJson(const std::string& jsonText)
{
    Value json = parseJsonOrThrow(jsonText);
    if (!json.is_object())
        throw std::runtime_error("settings: not a JSON object");
    take(json, "api_host", api_host);
    take(json, "upload_host", upload_host);
    take(json, "web_host", web_host);
    take(json, "date_server", date_server);
    take(json, "app_store_url", app_store_url);
    take(json, "app_store_review_url", app_store_review_url);
    take(json, "sign_prefix", sign_prefix);
    take(json, "sign_suffix", sign_suffix);
    take(json, "debug", debug);
    take(json, "share_app_key", share_app_key);
    take(json, "wechat_app_id", wechat_app_id);
    take(json, "wechat_app_secret", wechat_app_secret);
    take(json, "qq_app_id", qq_app_id);
    take(json, "qq_app_key", qq_app_key);
    take(json, "weibo_app_key", weibo_app_key);
    take(json, "weibo_app_secret", weibo_app_secret);
    take(json, "weibo_redirect_url", weibo_redirect_url);
    take(json, "push_app_key", push_app_key);
    take(json, "push_channel", push_channel);
    take(json, "screen_width", screen_width);
    take(json, "screen_height", screen_height);
    take(json, "data_dir", data_dir);
    take(json, "resources_dir", resources_dir);
}

void Settings::applyFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("settings: cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    applyJson(text.str());
}

namespace {

Settings& storage()
{
    static Settings settings;
    return settings;
}

void report(Settings& settings, const std::string& problem)
{
    std::fprintf(stderr, "settings: %s\n", problem.c_str());
    settings.loadProblem += (settings.loadProblem.empty() ? "" : "; ") + problem;
}

// A broken settings file must not stop the app: it says so and keeps what was loaded before it.
void applyIfReadable(Settings& settings, const std::string& path)
{
    try {
        settings.applyFile(path);
    } catch (const std::exception& error) {
        report(settings, path + " ignored (" + error.what() + ")");
    }
}

}

Settings& Settings::shared()
{
    // Loaded once, thread-safely, on first use.
    static const bool loaded = [] {
        reload();
        return true;
    }();
    (void)loaded;
    return storage();
}

void Settings::reload()
{
    Settings fresh;
    std::error_code ignored;
    if (std::filesystem::exists(defaultsPath(), ignored))
        applyIfReadable(fresh, defaultsPath());
    else
        report(fresh, "no settings file at " + defaultsPath()
                          + ": there are no hosts and no signing constants, so no request can be sent"
                            " (VARDLY_HOME names the folder that holds config/settings.json)");
    if (const char* overridePath = std::getenv("VARDLY_SETTINGS"); overridePath && *overridePath)
        applyIfReadable(fresh, overridePath);
    if (fresh.resources_dir.empty())
        fresh.resources_dir = sourceDir() + "/resources";
    if (fresh.data_dir.empty()) {
        const char* home = std::getenv("HOME");
        fresh.data_dir = std::string(home && *home ? home : "/tmp") + "/.vardly";
    }
    storage() = fresh;
}

}
