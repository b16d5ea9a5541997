#pragma once

// What the screen benchmarks share: the development server they talk to, and (through
// Measure.h) the main thread's CPU clock.

#include "Measure.h"
#include "devserver/DevServer.h"

#include "platform/foundation/Settings.h"

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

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
