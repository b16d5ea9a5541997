#pragma once

#include <string>

namespace fnd {

// Hosts, signing constants and the outside services' credentials. Nothing here is compiled in:
// the defaults are config/settings.json, and a file named in VARDLY_SETTINGS overrides any key.
struct Settings {
    std::string api_host;
    std::string upload_host;
    std::string web_host;
    std::string date_server;
    std::string app_store_url;
    // The store's page for writing a review of the app.
    std::string app_store_review_url;
    std::string sign_prefix;
    std::string sign_suffix;
    bool debug = false;

    std::string share_app_key;
    std::string wechat_app_id;
    std::string wechat_app_secret;
    std::string qq_app_id;
    std::string qq_app_key;
    std::string weibo_app_key;
    std::string weibo_app_secret;
    std::string weibo_redirect_url;
    std::string push_app_key;
    std::string push_channel;

    double screen_width = 375;
    double screen_height = 667;
    // Where user defaults, caches and documents live. Empty: a folder under $HOME.
    std::string data_dir;
    // Where bundle resources are read from.
    std::string resources_dir;

    // What went wrong loading the settings ("" when nothing did): a missing or unreadable file,
    // named with the path that was looked at. Also written to standard error when it happens.
    std::string loadProblem;

    // The settings in force. Loaded on first use from defaultsPath() and VARDLY_SETTINGS.
    static Settings& shared();
    // Reloads shared() from the defaults and the override file (tests call it after setting
    // VARDLY_SETTINGS or writing an override).
    static void reload();
    // Applies a JSON object of keys onto these settings; unknown keys are ignored. Throws on a
    // file that is not a JSON object.
    void applyFile(const std::string& path);
    void applyJson(const std::string& jsonText);

    static std::string defaultsPath();
    // The project folder with config/ and resources/ (the source tree in a build).
    static std::string sourceDir();
};

}
