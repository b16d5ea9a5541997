#pragma once

#include "platform/http/SilentPort.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A picture host on 127.0.0.1. Its first `stalling` requests get the reply's header and the first
// byte of its body, then nothing more: the connection stays open until the port goes (a host that
// stalls). Later requests get the whole reply. A port made shut answers no request until open()
// (the requests wait, their connections taken). A lingering port sends every reply whole, its end
// told by closing, and closes only at close() (a host that waits before it closes).
class StallingPort {
public:
    enum class Mode { Stalls, Lingers };

    explicit StallingPort(const std::vector<uint8_t>& picture, int stalling = 1 << 30, bool shut = false,
                          Mode mode = Mode::Stalls)
        : m_stalling(mode == Mode::Stalls ? stalling : 0)
        , m_lingers(mode == Mode::Lingers)
        , m_open(!shut)
    {
        const std::string body(picture.begin(), picture.end());
        const std::string announced = m_lingers ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n";
        m_reply = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n" + announced + "\r\n" + body;
        m_fd = listenOnLoopback(m_port);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~StallingPort()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_acceptor.join();
        for (auto& connection : m_connections)
            connection.join();
    }
    StallingPort(const StallingPort&) = delete;
    StallingPort& operator=(const StallingPort&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
    }
    // Requests read, first bytes sent of replies that then stalled, stalled replies the client gave
    // up on, and replies sent whole.
    std::atomic<int> requests { 0 };
    std::atomic<int> stalled { 0 };
    std::atomic<int> dropped { 0 };
    std::atomic<int> answered { 0 };

private:
    void accept()
    {
        for (int index = 0;; ++index) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            m_connections.emplace_back([this, client, index] { serve(client, index); });
        }
    }
    void serve(int client, int index)
    {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        ++requests;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open || m_closing; });
        if (!m_closing && index < m_stalling) {
            const size_t header = m_reply.find("\r\n\r\n") + 4;
            (void)!::write(client, m_reply.data(), header + 1);
            ++stalled;
            // Until the port goes, or the client gives up on the reply and closes.
            while (!m_changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_closing; })) {
                char peek;
                if (::recv(client, &peek, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
                    ++dropped;
                    break;
                }
            }
        } else if (!m_closing) {
            lock.unlock();
            (void)!::write(client, m_reply.data(), m_reply.size());
            ++answered;
            lock.lock();
            if (m_lingers)
                m_changed.wait(lock, [&] { return m_closed || m_closing; });
        }
        ::close(client);
    }

    std::string m_reply;
    const int m_stalling;
    const bool m_lingers;
    int m_fd = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open;
    bool m_closing = false;
    bool m_closed = false;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};
