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

    enum class Output { Read, Discarded };
    // `Discarded` sends both the output and the errors to /dev/null.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, Output output = Output::Read);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The next line the child writes, without its newline; nothing when the output ends first
    // or nothing complete came within `limit`.
    std::optional<std::string> readLine(std::chrono::milliseconds limit = std::chrono::hours(1));
    struct Ended {
        bool succeeded = false;   // exited by itself with status 0
        double seconds = 0;       // from the call to wait
        double cpuSeconds = 0;    // the child's user and system time, all its threads

    };
    // Waits for the child to end, killing it past `limit` when one is given.
    Ended wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);

private:
    pid_t m_pid = 0;
    int m_output = -1;
    std::string m_pending;
};
