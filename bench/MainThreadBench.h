#pragma once

// What the screen benchmarks share: the development server they talk to and the main thread's
// CPU clock, which leaves out waiting for the network and the work of other threads.

#include "devserver/DevServer.h"

#include "platform/foundation/Settings.h"

#include <cerrno>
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

// Started once, with the app's data in a temporary folder named after the benchmark program.
inline devserver::DevServer& server()
{
    static auto instance = [] {
        auto& settings = fnd::Settings::shared();
        const std::string folder = std::string("vardly-") + program_invocation_short_name;
        settings.data_dir = (std::filesystem::temp_directory_path() / folder).string();
        auto s = std::make_unique<devserver::DevServer>();
        s->start();
        s->applyToSettings();
        return s;
    }();
    return *instance;
}

}
