/*
 * Sets up and tears down the process-wide state an app test runs in, and starts and stops the app
 * only through the launch and shutdown callbacks in its Options. The constructor calls
 * prepareProcess, which saves the shared settings, picks the data folder, points the hosts at a
 * server, and puts the run loop on a virtual clock. The destructor calls shutdown, then
 * restoreProcess, which undoes these steps. m_launched pairs each launch with one shutdown, and
 * relaunch chains the two with a reset between. Every piece touched is a shared instance, so two
 * harnesses alive at once act on the same state.
 */
#include "platform/testing/AppHarness.h"

#include "devserver/DevServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/Reachability.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/outside/PushClient.h"
#include "platform/outside/ShareClient.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace vt {

namespace {

std::string makeTempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the folder,
    // which is why the pattern lives in a mutable string and that string is returned; on failure
    // the error names the temporary directory.
    auto base = std::filesystem::temp_directory_path() / "vardly-app-XXXXXX";
    std::string pattern = base.string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a data folder under " + base.parent_path().string());
    return pattern;
}

void resetOutsideClients()
{
    // Called by prepareProcess, restoreProcess and relaunch, so each launch starts with no push or
    // share client state, alerts, sheets, HUD or keyboard left from an earlier one.
    outside::PushClient::shared().reset();
    outside::ShareClient::shared().reset();
    outside::SystemSound::reset();
    ui::Application::shared().reset();
    ui::AlertView::dismissAll();
    ui::ActionSheet::dismissAll();
    outside::ProgressHUD::reset();
    ui::Keyboard::reset();
}

}

AppHarness::AppHarness()
    : AppHarness(Options {})
{
}

AppHarness::AppHarness(Options options)
    : m_options(std::move(options))
{
    // Prepared first so the app's launch sees the new settings, data folder and clock; the launch
    // happens here only when launchNow is set and a launch function was given, otherwise the
    // caller calls launch.
    prepareProcess();
    if (m_options.launchNow && m_options.launch)
        launch();
}

AppHarness::~AppHarness()
{
    try {
        shutdown();
    } catch (...) {
        // A failing shutdown must not take the process down with the test that saw it.
    }
    // Runs whether or not shutdown threw.
    restoreProcess();
}

void AppHarness::setNetwork(const std::string& kind)
{
    auto& reachability = http::Reachability::shared();
    // Any other string throws and leaves the current simulated status unchanged.
    if (kind == "wifi")
        reachability.simulate(http::ReachabilityStatus::ViaWiFi);
    else if (kind == "mobile")
        reachability.simulate(http::ReachabilityStatus::ViaWWAN);
    else if (kind == "none")
        reachability.simulate(http::ReachabilityStatus::NotReachable);
    else
        throw DriverError("unknown network \"" + kind + "\" (wifi, mobile or none)");
}

void AppHarness::prepareProcess()
{
    auto& settings = fnd::Settings::shared();
    // A full copy of the settings as they were before the harness touched them; restoreProcess
    // copies it back.
    m_savedSettings = std::make_unique<fnd::Settings>(settings);
    for (auto& file : m_options.settingsFiles)
        settings.applyFile(file);

    // A given folder is created if missing, errors ignored, and is never removed because
    // m_ownsDataDir stays false for it.
    if (m_options.dataDir.empty()) {
        m_dataDir = makeTempFolder();
        m_ownsDataDir = true;
    } else {
        m_dataDir = m_options.dataDir;
        std::error_code ignored;
        std::filesystem::create_directories(m_dataDir, ignored);
    }
    // Set after the settings files are applied, so a data_dir from a file is overridden.
    settings.data_dir = m_dataDir;

    if (m_options.startServer) {
        m_server = std::make_unique<devserver::DevServer>();
        m_server->start();
        m_server->applyToSettings();
        m_driver.setServer(m_server.get());
    } else if (!m_options.serverUrl.empty()) {
        std::string url = m_options.serverUrl;
        while (!url.empty() && url.back() == '/')
            url.pop_back();
        settings.api_host = url;
        settings.upload_host = url;
        settings.web_host = url;
        settings.date_server = url;
    }

    // Reloaded once data_dir names this harness's folder.
    fnd::UserDefaults::standard().reload();
    fnd::Bundle::main().setShortVersionStringForTesting(
        m_options.bundleVersion.empty() ? std::nullopt : std::optional<std::string>(m_options.bundleVersion));
    fnd::DateFormatter::setDeviceTimeZone(m_options.timeZone);
    fnd::DateFormatter::setDeviceLocale(m_options.locale);

    auto& loop = fnd::RunLoop::main();
    // The loop is taken by this thread, emptied of earlier work and put on a virtual clock, in
    // that order, before the app's launch can post anything.
    loop.adoptCurrentThread();
    loop.reset();
    loop.setClock(std::make_shared<fnd::VirtualClock>());

    resetOutsideClients();
    // Every harness begins on simulated Wi-Fi whatever an earlier test left.
    setNetwork("wifi");
}

void AppHarness::restoreProcess()
{
    // Held replies are let go before the loop settles, so work waiting on them can finish.
    releaseHeldReplies();
    auto& loop = fnd::RunLoop::main();
    loop.settle(5);
    loop.reset();
    loop.setClock(std::make_shared<fnd::SystemClock>());
    // The driver drops its server pointer before the server is stopped and freed, so it never
    // refers to a freed server.
    m_driver.setServer(nullptr);
    if (m_server)
        m_server->stop();
    m_server.reset();

    auto& reachability = http::Reachability::shared();
    reachability.stop();
    reachability.setHandler(nullptr);
    reachability.setSource(nullptr);
    resetOutsideClients();

    fnd::DateFormatter::setDeviceTimeZone("");
    fnd::DateFormatter::setDeviceLocale("");
    fnd::Bundle::main().setShortVersionStringForTesting(std::nullopt);
    // The settings return to their state from before the harness started, data_dir included.
    if (m_savedSettings)
        fnd::Settings::shared() = *m_savedSettings;
    fnd::UserDefaults::standard().reload();
    // Only a folder the harness created is removed, and removal errors are ignored, so this path
    // never throws.
    if (m_ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
}

void AppHarness::launch()
{
    if (m_launched)
        return;
    if (!m_options.launch)
        throw std::logic_error("the harness was given no launch function");
    // m_launched is set before the callback runs, so a launch that throws still counts as launched
    // and shutdown still calls the app's shutdown.
    m_launched = true;
    m_options.launch();
    m_driver.settle();
}

void AppHarness::shutdown()
{
    // Does nothing when not launched, so the destructor's call after an explicit shutdown is
    // harmless.
    if (!m_launched)
        return;
    m_launched = false;
    auto& loop = fnd::RunLoop::main();
    // Replies still on their way would land in the next launch; held ones go now too. A picture
    // still decoding is dropped, as the process's end drops it.
    releaseHeldReplies();
    outside::ImageLoader::shared().cancelDecodes();
    loop.settle(5);
    // The app's shutdown runs on a loop already settled from its pending work, and whatever it
    // posts is settled before the loop is emptied and reachability is stopped and unhooked.
    if (m_options.shutdown)
        m_options.shutdown();
    loop.settle(5);
    loop.reset();
    auto& reachability = http::Reachability::shared();
    reachability.stop();
    reachability.setHandler(nullptr);
}

void AppHarness::relaunch()
{
    // Between the two, the outside clients are reset and defaults reloaded while the data folder,
    // server and settings stay, so the next launch finds what the last one left on disk.
    shutdown();
    resetOutsideClients();
    // A new process reads its defaults from the file again.
    fnd::UserDefaults::standard().reload();
    setNetwork("wifi");
    launch();
}

void AppHarness::releaseHeldReplies()
{
    // Without an in-process server nothing is held and nothing is done.
    if (m_server)
        m_server->release("");
}

devserver::DevServer& AppHarness::server()
{
    // Throws a logic_error rather than returning null; callers can check hasServer first.
    if (!m_server)
        throw std::logic_error("the harness runs without a development server");
    return *m_server;
}

}
