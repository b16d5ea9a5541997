// vardly: plays the app on the virtual clock from a script or the terminal.
//
//   vardly [--shots DIR] [--data DIR] [--server URL] [--settings FILE] [SCRIPT]
//
// Without SCRIPT the commands come from standard input (a prompt is shown on a terminal).
// By default the development server runs in this process and the app gets a fresh data folder.

#include "app/AppMain.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/AppHarness.h"
#include "platform/testing/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

// Sanitized builds: the font libraries keep caches for the life of the process; the project's
// suppressions apply however the runner is started (ctest, ./dev run, a terminal).
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" VARDLY_SOURCE_DIR "/tools/lsan.supp";
}

namespace {

const char* const usageLine = "usage: vardly [--shots DIR] [--data DIR] [--server URL] [--settings FILE] [SCRIPT]\n";

int usage(const std::string& problem)
{
    if (!problem.empty())
        std::cerr << "vardly: " << problem << "\n";
    std::cerr << usageLine << "(vardly --help lists the commands)\n";
    return 2;
}

int help()
{
    std::cout << usageLine
              << "Plays SCRIPT (or the commands typed on standard input) against the app on a virtual clock.\n"
                 "  --shots DIR      write the pictures of \"shot NAME\" into DIR\n"
                 "  --data DIR       the app's data folder (kept; default: a fresh one)\n"
                 "  --server URL     use a running development server instead of the built-in one\n"
                 "  --settings FILE  a JSON file of settings applied over config/settings.json\n"
                 "\nCommands, one a line (TARGET: a visible text, \"#identifier\" or a class; quote words with spaces;\n"
                 "lines starting with # are comments):\n"
              << vt::ScriptRunner::commandHelp();
    return 0;
}

}

int main(int argc, char** argv)
{
    // Loaded first: a missing settings file is reported (with the path looked at) before anything.
    fnd::Settings::shared();
    vt::AppHarness::Options options;
    options.launch = [] { AppMain::launch(nullptr); };
    options.shutdown = [] { AppMain::shutdown(); };
    options.launchNow = false;
    vt::ScriptRunner::Options runnerOptions;
    std::string script;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(std::string(name) + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--shots")
                runnerOptions.shotsDir = value("--shots");
            else if (arg == "--data")
                options.dataDir = value("--data");
            else if (arg == "--server") {
                options.serverUrl = value("--server");
                options.startServer = false;
            } else if (arg == "--settings")
                options.settingsFiles.push_back(value("--settings"));
            else if (arg == "-h" || arg == "--help")
                return help();
            else if (!arg.empty() && arg[0] == '-')
                return usage("unknown option " + arg);
            else if (script.empty())
                script = arg;
            else
                return usage("one script at a time");
        } catch (const std::exception& error) {
            return usage(error.what());
        }
    }

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file)
            return usage("cannot read " + script);
        runnerOptions.baseDir = std::filesystem::path(script).parent_path().string();
        if (runnerOptions.baseDir.empty())
            runnerOptions.baseDir = ".";
    }

    try {
        vt::AppHarness harness(options);
        harness.launch();
        vt::ScriptRunner runner(harness, std::cout, runnerOptions);
        bool interactive = script.empty() && isatty(STDIN_FILENO);
        int status = runner.run(script.empty() ? std::cin : file, interactive);
        if (status == 0 && !script.empty())
            std::cout << "passed: " << script << std::endl;
        return status;
    } catch (const std::exception& error) {
        std::cerr << "vardly: " << error.what() << std::endl;
        return 1;
    }
}
