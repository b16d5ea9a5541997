#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vt {

class AppHarness;

// Plays driver commands, one a line, against a running app:
//   tap TARGET            type TARGET TEXT        swipe left|right|up|down [TARGET]
//   wait SECONDS          settle                  back
//   alert BUTTON          sheet BUTTON            pick FILE
//   expect TEXT           expect-not TEXT         expect-screen CLASS
//   expect-request PATH-PREFIX                    reply PATH JSON-FILE
//   net wifi|mobile|none  print                   shot NAME
// A TARGET is a visible text or "#identifier"; words with spaces go in double quotes. Lines
// starting with "#" are comments. After every step the posted work and HTTP replies are
// settled, and the screen is printed when it changed.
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

private:
    void execute(const std::vector<std::string>& words);
    std::string resolve(const std::string& file) const;

    AppHarness& m_harness;
    std::ostream& m_out;
    Options m_options;
    std::string m_lastScreen;
};

}
