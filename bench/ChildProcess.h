#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the benchmark starts (often itself again, for a figure taken in a fresh process),
// its standard output read line by line. A child still running when this goes is stopped.
class ChildProcess {
public:
    // The running program itself.
    static const char* self() { return "/proc/self/exe"; }

    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The next line the child writes, without its newline; nothing when the output ends first
    // or nothing complete came within `limit`.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::hours(1));
    // Waits for the child to end, killing it past `limit`. The seconds it took, from this call.
    double wait(std::chrono::milliseconds limit = std::chrono::hours(1));

private:
    pid_t m_pid = 0;
    int m_output = -1;
    std::string m_pending;
};
