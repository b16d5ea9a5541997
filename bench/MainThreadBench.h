#pragma once

// What the screen benchmarks share: the development server they talk to and the main thread's
// CPU clock, which leaves out waiting for the network and the work of other threads.

#include "devserver/DevServer.h"

#include "platform/foundation/Settings.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Started once, with the app's data in a temporary folder named `dataFolder`.
inline devserver::DevServer& server(const std::string& dataFolder)
{
    static auto instance = [&] {
        auto& settings = fnd::Settings::shared();
        settings.data_dir = (std::filesystem::temp_directory_path() / dataFolder).string();
        auto s = std::make_unique<devserver::DevServer>();
        s->start();
        s->applyToSettings();
        return s;
    }();
    return *instance;
}

}
