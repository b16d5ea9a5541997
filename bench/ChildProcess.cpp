/*
 * Starts a program with posix_spawn, either piping its standard output back to the parent or
 * sending its output and errors to /dev/null, then lets the caller read that output line by line
 * under a deadline and wait for its end with wall and CPU time. The constructor sets m_pid and
 * m_output, readLine keeps partial lines in m_pending across calls, and wait sets m_pid to 0 once
 * the child is reaped. The destructor therefore sends SIGTERM only to a child that wait has not
 * already collected.
 */
#include "ChildProcess.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, Output output)
{
    int out[2] = { -1, -1 };
    // A failed pipe leaves m_pid at 0 and m_output at -1, so started() is false and readLine
    // returns nothing at once.
    if (output == Output::Read && pipe(out) != 0)
        return;
    std::vector<std::string> args { program };
    args.insert(args.end(), arguments.begin(), arguments.end());
    // The pointers point into `args`, which is not resized afterwards and outlives the spawn.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == Output::Read) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        // The child closes its copy of the read end, so only the parent holds it.
        posix_spawn_file_actions_addclose(&actions, out[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so read returns 0 (end of output) once the child's side is
    // closed.
    if (out[1] >= 0)
        close(out[1]);
    m_output = out[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        close(m_output);
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_output >= 0) {
        if (auto end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd watch { m_output, POLLIN, 0 };
        // Polls in slices of at most 200 ms and rechecks the deadline after each; a limit of 1000
        // ms is up to five polls.
        if (poll(&watch, 1, static_cast<int>(std::min<long long>(left.count(), 200))) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(m_output, buffer, sizeof buffer);
        // Zero means end of output and negative an error; a partial line left in m_pending is not
        // returned.
        if (got <= 0)
            return std::nullopt;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    return std::nullopt;
}

ChildProcess::Ended ChildProcess::wait(std::optional<std::chrono::milliseconds> limit)
{
    const auto start = std::chrono::steady_clock::now();
    Ended ended;
    int status = 0;
    while (m_pid > 0) {
        // Without a limit the wait blocks, so that the end is seen the moment it comes.
        rusage usage {};
        // With a limit the wait does not block and is retried every 2 ms.
        const pid_t gone = wait4(m_pid, &status, limit ? WNOHANG : 0, &usage);
        if (gone == m_pid) {
            ended.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // For 1.5 s of user time and 0.25 s of system time: 1 + 0 + (500000 + 250000) / 1e6 =
            // 1.75.
            ended.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            m_pid = 0;
        } else if (gone < 0) {
            // On a wait error the loop ends with `succeeded` still false.
            m_pid = 0;
        } else if (std::chrono::steady_clock::now() - start > *limit) {
            // A child killed past the limit is reaped here and reported as not succeeded.
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ended;
}
