#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace devserver {
class DevServer;
}

namespace vt {

class AppHarness;

// Plays driver commands, one a line, against a running app (commandHelp() lists them). A TARGET
// is a visible text or "#identifier"; words with spaces go in double quotes. Lines starting with
// "#" are comments. Before an action the driver lets transitions and animations in its way end;
// after every step the posted work and HTTP replies are settled, and the screen is printed when
// it changed.
class ScriptRunner {
public:
    struct Options {
        // Where "shot NAME" writes NAME.png; empty: shots are skipped.
        std::string shotsDir;
        // Relative file names (reply, pick) are taken from here.
        std::string baseDir = ".";
        // Print the screen after each step that changed it.
        bool printChanges = true;
    };

    ScriptRunner(AppHarness& harness, std::ostream& out, Options options);
    ScriptRunner(AppHarness& harness, std::ostream& out);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs one line. False when it failed (the reason is printed).
    bool runLine(const std::string& line);
    // Runs every line. A script stops at its first failure; an interactive session goes on.
    // Returns the exit status: 0 when every step passed, 1 otherwise.
    int run(std::istream& in, bool interactive = false);
    // Prints the screen now (and remembers it as shown).
    void printScreen();

    // Splits a line into words; "..." keeps spaces, \" and \\ escape inside quotes. Throws
    // std::invalid_argument on an open quote.
    static std::vector<std::string> split(const std::string& line);
    // Every command with one line each.
    static std::string commandHelp();

private:
    void execute(const std::vector<std::string>& words);
    std::string resolve(const std::string& file) const;
    void expectText(const std::vector<std::string>& words);
    void expectRequests(const std::vector<std::string>& words);
    void releaseHeld(const std::vector<std::string>& words);
    void screenAtRest();
    devserver::DevServer& server(const std::string& command);

    AppHarness& m_harness;
    std::ostream& m_out;
    Options m_options;
    std::string m_lastScreen;
    // Requests received before the last "mark" (their count) do not count for expect-request
    // and expect-count.
    size_t m_mark = 0;
};

}
