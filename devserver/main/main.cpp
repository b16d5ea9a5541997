// vardly-devserver [--port N] [--data DIR] [--uploads DIR]: the development server on its own,
// for running the app or a browser against it by hand. Runs until interrupted.
#include "devserver/DevServer.h"
#include "platform/foundation/Settings.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

void usage()
{
    std::cerr << "usage: vardly-devserver [--port N] [--data DIR] [--uploads DIR]\n";
}

}

int main(int argc, char** argv)
{
    // Loaded first: a missing settings file is reported (with the path looked at) before anything
    // else, since without its signing constants no token can be checked.
    fnd::Settings::shared();
    devserver::DevServer::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || port < 0 || port > 65535) {
                usage();
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--data" && hasValue) {
            options.dataDir = argv[++i];
        } else if (arg == "--uploads" && hasValue) {
            options.uploadDir = argv[++i];
        } else {
            usage();
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Block before the server starts its threads so they inherit the mask and the signal
    // reaches sigwait below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        devserver::DevServer server(options);
        server.start();
        std::cout << server.url() << std::endl;
        std::cerr << "fixtures: " << server.dataDir() << "\nuploads: " << server.uploadDir() << std::endl;
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "vardly-devserver: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
