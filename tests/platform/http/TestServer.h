#pragma once

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

// A cpp-httplib server on an ephemeral loopback port, running on its own thread for one test.
class TestServer {
public:
    httplib::Server server;

    void start()
    {
        server.set_keep_alive_timeout(1);
        m_port = server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            throw std::runtime_error("test server: cannot bind");
        m_thread = std::thread([this] { server.listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TestServer()
    {
        server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    int port() const { return m_port; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    int m_port = 0;
    std::thread m_thread;
};
