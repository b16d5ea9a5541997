#pragma once

#include "platform/testing/Driver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {
class DevServer;
}

namespace fnd {
struct Settings;
}

namespace vt {

// Runs the app the way tests and the runner need it: against a development server on an
// ephemeral port, with a data folder of its own, the device in Shanghai's time zone, on a
// virtual clock, on simulated Wi-Fi. The app is reached only through the launch and shutdown
// functions it is given, so this layer knows nothing of it.
class AppHarness {
public:
    struct Options {
        std::function<void()> launch;
        std::function<void()> shutdown;
        // Empty: a fresh temporary folder, removed afterwards. Given: kept as it is, so a
        // second harness on the same folder is the next launch of the app.
        std::string dataDir;
        // Start the development server in this process and point every host at it. Off: the
        // hosts point at `serverUrl` (when given) or stay as the settings say.
        bool startServer = true;
        std::string serverUrl;
        // More settings (a JSON object file), applied before the hosts are set.
        std::vector<std::string> settingsFiles;
        // The app's version as the bundle reports it; empty: the bundle's own.
        std::string bundleVersion;
        std::string timeZone = "Asia/Shanghai";
        std::string locale = "zh_CN";
        // Launch at once from the constructor.
        bool launchNow = true;
    };

    AppHarness();
    explicit AppHarness(Options options);
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Starts the app (once): it runs its launch, then the posted start-up work is drained.
    void launch();
    bool isLaunched() const { return m_launched; }
    // Shuts the app down and starts it again on the same data folder, as a user who closes
    // the app and opens it again.
    void relaunch();
    // Shuts the app down (the destructor does it too).
    void shutdown();

    Driver& driver() { return m_driver; }
    // The in-process server; throws when the harness runs without one.
    devserver::DevServer& server();
    bool hasServer() const { return m_server != nullptr; }
    const std::string& dataDir() const { return m_dataDir; }

    // The simulated network: "wifi", "mobile" or "none".
    static void setNetwork(const std::string& kind);

private:
    void prepareProcess();
    void restoreProcess();
    // Lets every held reply go and holds nothing more, so that nothing waits on a test's hold.
    void releaseHeldReplies();

    Options m_options;
    Driver m_driver;
    std::unique_ptr<devserver::DevServer> m_server;
    std::unique_ptr<fnd::Settings> m_savedSettings;
    std::string m_dataDir;
    bool m_ownsDataDir = false;
    bool m_launched = false;
};

}
