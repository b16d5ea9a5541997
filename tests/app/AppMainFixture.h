#pragma once

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <memory>
#include <string>

// The app on a virtual clock with fresh user defaults in a folder of its own; launch() starts it
// as the phone would.
class AppMainFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = fnd::Settings::shared();
        auto& loop = fnd::RunLoop::main();
        loop.reset();
        loop.adoptCurrentThread();
        loop.setClock(clock);
        dataDir = std::filesystem::temp_directory_path()
            / ("vardly-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++counter()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        fnd::Settings::shared().data_dir = dataDir.string();
        // No server here: the home tab's requests at launch fail at once instead of waiting
        // for hosts this machine cannot reach.
        for (auto* host : { &fnd::Settings::shared().api_host, &fnd::Settings::shared().upload_host,
                            &fnd::Settings::shared().web_host, &fnd::Settings::shared().date_server })
            *host = "http://127.0.0.1:9";
        fnd::UserDefaults::standard().reload();
        fnd::Bundle::main().setShortVersionStringForTesting(version);
        http::Reachability::shared().simulate(http::ReachabilityStatus::ViaWiFi);
    }
    void TearDown() override
    {
        AppMain::shutdown();
        ui::AlertView::dismissAll();
        auto& loop = fnd::RunLoop::main();
        loop.settle(10);
        loop.reset();
        fnd::Bundle::main().setShortVersionStringForTesting(std::nullopt);
        fnd::Settings::shared() = saved;
        fnd::UserDefaults::standard().reload();
        std::filesystem::remove_all(dataDir);
    }

    void launch()
    {
        AppMain::launch();
        turn();
    }
    void advance(double seconds) { fnd::RunLoop::main().advance(seconds); }
    void turn()
    {
        auto& loop = fnd::RunLoop::main();
        while (loop.runOnce()) { }
    }
    void setDefault(const char* key, const std::string& value)
    {
        fnd::UserDefaults::standard().setObject(value, key);
    }
    // A host who signed in on an earlier run: the record the launch restores.
    static void storeUser()
    {
        VDUserModel user;
        user.uid = "10086";
        user.phone = "13800138000";
        user.archiveToUserDefaults();
    }

    ui::Window& window() { return *AppDelegate::shared()->window; }
    std::shared_ptr<ui::ViewController> root() { return AppDelegate::shared()->window->rootViewController(); }
    std::string rootClass() { return root() ? root()->className() : ""; }

    static int& counter()
    {
        static int value = 0;
        return value;
    }

    static constexpr const char* version = "1.2.0";
    std::shared_ptr<fnd::VirtualClock> clock = std::make_shared<fnd::VirtualClock>();
    fnd::Settings saved;
    std::filesystem::path dataDir;
};
