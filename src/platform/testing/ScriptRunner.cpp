/*
 * Runs test scripts against an app harness, one command per line. run reads the lines, runLine
 * skips comments and splits the words with quoting, and execute sends each command to the
 * harness's driver, its development server, the share client or the simulated network. Each
 * failure is thrown as an exception that runLine catches and prints as FAILED. After most commands
 * execute settles and, when printChanges is set, prints the screen only if it differs from
 * m_lastScreen. m_mark, set by mark, limits which requests expect-request and expect-count see,
 * and run fails a script that ends with replies still held.
 */
#include "platform/testing/ScriptRunner.h"

#include "devserver/DevServer.h"
#include "platform/foundation/Value.h"
#include "platform/outside/ShareClient.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace vt {

namespace {

// A failed expectation or a step that could not be taken.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole word read as a number of at least 0; otherwise the step fails with `what`.
template<class Number>
Number number(const std::string& word, const std::string& what)
{
    // stod reads the longest number it can, so used must cover the whole word. "3x" fails, but
    // "1e2" reads as 100 and passes even for an integral type, because it is whole. Negative
    // values fail, and for integral types so does a fraction such as "2.5".
    try {
        size_t used = 0;
        double value = std::stod(word, &used);
        if (used != word.size() || value < 0 || (std::is_integral_v<Number> && value != static_cast<double>(static_cast<long>(value))))
            throw std::invalid_argument("");
        return static_cast<Number>(value);
    } catch (const std::exception&) {
        // Any failure, including out_of_range from stod or the invalid_argument thrown above,
        // becomes the step's own message naming the word.
        throw StepFailed(what + ", not \"" + word + "\"");
    }
}

void need(const std::vector<std::string>& words, size_t count, const char* usage)
{
    // The count includes the command word itself and must match exactly, so an extra word fails
    // just as a missing one does.
    if (words.size() != count)
        throw StepFailed(std::string("usage: ") + usage);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// "\n" in a script stands for a line break of a label or overlay.
std::string lineBreaks(std::string text)
{
    // Each backslash-and-n pair becomes one line break, and the next search starts just past the
    // break, so every later pair is found too.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// A request as a script names it: the method, the path and its fields (the token left out).
std::string describeRequest(const devserver::ReceivedRequest& request)
{
    // The fields follow the path in the order the params container yields them, the first after
    // '?' and the rest after '&', as in GET bank/x?uId=1&num=2.
    std::string text = request.method + " " + request.path;
    char glue = '?';
    for (const auto& [key, value] : request.params) {
        text += glue + key + "=" + value;
        glue = '&';
    }
    return text;
}

// " (held: GET a, GET b)", or "" when nothing is held.
std::string heldList(const std::vector<devserver::ReceivedRequest>& held)
{
    std::string list;
    for (const auto& request : held)
        list += (list.empty() ? " (held: " : ", ") + describeRequest(request);
    // The list is opened by the first request and closed only if one was added.
    return list.empty() ? list : list + ")";
}

}

ScriptRunner::ScriptRunner(AppHarness& harness, std::ostream& out, Options options)
    : m_harness(harness)
    , m_out(out)
    , m_options(std::move(options))
{
    // Each line the driver logs, such as its wait messages, goes into the script output in
    // parentheses and is flushed at once.
    m_harness.driver().setLog([this](const std::string& line) { m_out << "(" << line << ")" << std::endl; });
}

ScriptRunner::~ScriptRunner()
{
    // The log lambda captures this, so it is cleared here and the driver cannot call into a runner
    // that no longer exists.
    m_harness.driver().setLog({});
}

std::string ScriptRunner::commandHelp()
{
    // The help is plain text kept by hand, so a command added to or changed in execute needs its
    // line changed here too.
    return "tap TARGET                 touch the centre of the target; a disabled control fails\n"
           "type TARGET TEXT           type TEXT key by key at the end of a field\n"
           "paste TARGET TEXT          paste TEXT at the end of a field in one edit\n"
           "clear TARGET               empty a field (its clear button, or select all and delete)\n"
           "delete TARGET N            press backspace N times in a field\n"
           "swipe left|right|up|down [TARGET]   swipe across TARGET or the middle of the screen\n"
           "back                       the navigation bar's back, the screen's own back button, or the swipe back;\n"
           "                           covered by an alert or a progress overlay, it fails as a tap does\n"
           "alert BUTTON               tap a button of the alert (or action sheet) showing\n"
           "sheet BUTTON               tap a button of the action sheet showing\n"
           "pick FILE                  hand FILE to the image picker showing\n"
           "share success|cancel|fail  answer the oldest share still waiting\n"
           "net wifi|mobile|none       switch the simulated network\n"
           "wait SECONDS               move the virtual clock on\n"
           "wait-for TEXT [SECONDS]    move the clock on until TEXT shows (at most 5 s by default)\n"
           "wait-for-screen CLASS [SECONDS]   move the clock on until CLASS is on screen and has arrived\n"
           "settle                     run posted work and wait for HTTP replies (not held ones)\n"
           "expect TEXT                a visible text reads TEXT (a line of it, or lines: \"a\\nb\")\n"
           "expect-not TEXT            no visible text reads TEXT\n"
           "expect-placeholder TEXT    an empty field shows TEXT as its placeholder\n"
           "expect-screen CLASS        the screen on top is (or is inside) CLASS\n"
           "expect-enabled TARGET      the control that is (or holds) TARGET takes touches\n"
           "expect-disabled TARGET     the control that is (or holds) TARGET is disabled\n"
           "expect-request PATH-PREFIX the server received a request to PATH-PREFIX (since the last mark)\n"
           "expect-count PATH-PREFIX N the server received exactly N requests to PATH-PREFIX (since the last mark)\n"
           "mark                       expect-request and expect-count look only at requests after this\n"
           "reply PATH JSON-FILE       the server answers PATH with the file's JSON\n"
           "hold PATH-PREFIX           the server keeps the replies to PATH-PREFIX until released\n"
           "release PATH-PREFIX [N|newest]   send the oldest N held replies (default all) one by one, or only\n"
           "                           the newest (of requests alike, the later first), still holding\n"
           "print                      print the settled screen: each view's class, #identifier, text, frame\n"
           "shot NAME                  write the settled screen to NAME.png in the shots folder\n"
           "A TARGET is a visible text, \"#identifier\" or a class name. A PATH-PREFIX starts a request's\n"
           "path (bank/moneyDetail) or its target as sent (bank/moneyDetail?uId=10086&num=1). Files (reply,\n"
           "pick) are taken relative to the script's folder. Before tap, type, paste, clear, delete, swipe,\n"
           "back, alert, sheet, expect-enabled and expect-disabled the runner lets navigation slides, modal\n"
           "presentations and the animations of the target's screen end (moving the clock, at most 5 s, and\n"
           "printing what it waited for). A tap that nothing takes fails and says what lay there; a tap on a\n"
           "disabled control fails whatever lies around it. A script that ends with replies still held fails.\n";
}

ScriptRunner::ScriptRunner(AppHarness& harness, std::ostream& out)
    : ScriptRunner(harness, out, Options {})
{
}

// Spaces, tabs and carriage returns separate words, so lines with CRLF endings read the same.
// Inside quotes, only a backslash before a quote or another backslash is an escape; any other
// backslash stays, which keeps \n for lineBreaks. A closing quote ends the word even when text
// follows, so "a"b gives the two words a and b, and "" gives one empty word.
std::vector<std::string> ScriptRunner::split(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size())
            break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            // An unclosed quote throws invalid_argument, which runLine reports together with the
            // whole line.
            if (!closed)
                throw std::invalid_argument("unclosed quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string ScriptRunner::resolve(const std::string& file) const
{
    std::filesystem::path path(file);
    // Absolute paths are used as given; other paths are joined to baseDir, the script's folder.
    if (path.is_absolute())
        return file;
    return (std::filesystem::path(m_options.baseDir) / path).string();
}

void ScriptRunner::screenAtRest()
{
    // What a picture of the screen should show: where things end up, not a frame of their way.
    Driver& driver = m_harness.driver();
    // Transitions are waited for first, then the animations inside the top screen's own view; a
    // top screen whose view is not loaded gets only the first wait.
    driver.waitForTransitions();
    if (auto screen = driver.top(); screen && screen->isViewLoaded())
        driver.waitUntilIdle(std::nullopt, screen->view().get());
}

void ScriptRunner::printScreen()
{
    // The text is kept so execute can print the screen after a step only when it differs from what
    // was printed last.
    m_lastScreen = m_harness.driver().printScreen();
    m_out << m_lastScreen << std::flush;
}

bool ScriptRunner::runLine(const std::string& line)
{
    // A comment is free text: a lone quote in it is no unclosed word.
    const auto first = line.find_first_not_of(" \t\r");
    // Comments and blank lines are neither echoed nor split, and they count as success.
    if (first == std::string::npos || line[first] == '#')
        return true;
    std::vector<std::string> words;
    try {
        // A split error is printed with the raw line, because no "> " echo has been written yet.
        words = split(line);
    } catch (const std::exception& error) {
        m_out << "FAILED: " << line << ": " << error.what() << std::endl;
        return false;
    }
    if (words.empty())
        return true;
    // The echo comes before the command runs, so the driver's log lines and any FAILED line appear
    // under it.
    m_out << "> " << line << std::endl;
    try {
        execute(words);
    } catch (const std::exception& error) {
        m_out << "FAILED: " << error.what() << std::endl;
        return false;
    }
    return true;
}

int ScriptRunner::run(std::istream& in, bool interactive)
{
    int status = 0;
    // The starting screen is printed once per runner; a later run on the same runner starts from
    // the screen printed last.
    if (m_lastScreen.empty())
        printScreen();
    std::string line;
    while (true) {
        if (interactive)
            m_out << "vardly> " << std::flush;
        if (!std::getline(in, line))
            break;
        // A failure stops a non-interactive script at once; an interactive session goes on, but
        // the exit status stays 1.
        if (!runLine(line)) {
            status = 1;
            if (!interactive)
                break;
        }
    }
    // Held replies are checked only for a script that otherwise passed, and only when there is a
    // server.
    if (status == 0 && m_harness.hasServer()) {
        // A reply still held would never reach the app: what the script shows would hang on it.
        const auto held = m_harness.server().held();
        if (!held.empty()) {
            // Each held request is listed as describeRequest names it, one per line.
            m_out << "FAILED: the script ended with " << held.size() << (held.size() == 1 ? " reply" : " replies")
                  << " still held:";
            for (const auto& request : held)
                m_out << "\n  " << describeRequest(request);
            m_out << std::endl;
            status = 1;
        }
    }
    return status;
}

void ScriptRunner::expectText(const std::vector<std::string>& words)
{
    const std::string& command = words[0];
    // One helper serves expect, expect-not and expect-placeholder, so the usage line is built from
    // the command name.
    need(words, 2, (command + " TEXT").c_str());
    Driver& driver = m_harness.driver();
    // Settling first lets replies and posted work from the previous step reach the screen before
    // it is read.
    driver.settle();
    // The check uses the text with its \n turned into line breaks, while the messages quote the
    // word as written.
    const std::string text = lineBreaks(words[1]);
    if (command == "expect-placeholder") {
        if (!driver.seesPlaceholder(text))
            throw StepFailed("expected an empty field showing " + quoted(words[1]) + " on " + driver.topClass());
        return;
    }
    bool seen = driver.sees(text);
    if (command == "expect" && !seen) {
        // When a missing text does show as a placeholder, the failure adds a hint saying so.
        std::string why = driver.seesPlaceholder(text) ? " (it shows only as a field's placeholder)" : "";
        throw StepFailed("expected to see " + quoted(words[1]) + " on " + driver.topClass() + why);
    }
    if (command == "expect-not" && seen)
        throw StepFailed("expected not to see " + quoted(words[1]) + " on " + driver.topClass());
}

void ScriptRunner::expectRequests(const std::vector<std::string>& words)
{
    bool counting = words[0] == "expect-count";
    // expect-count takes three words and expect-request takes two.
    need(words, counting ? 3 : 2, counting ? "expect-count PATH-PREFIX N" : "expect-request PATH-PREFIX");
    if (!m_harness.hasServer())
        throw StepFailed(words[0] + " needs the built-in development server");
    // The number is checked before settling, so a bad count fails without moving anything.
    long wanted = counting ? number<long>(words[2], "expect-count needs a number of requests") : 0;
    // Settling first lets requests sent by the previous step reach the server's record.
    m_harness.driver().settle();
    const auto requests = m_harness.server().requests();
    long found = 0;
    // Requests from before the mark do not count (a server whose record was cleared has none).
    for (size_t i = std::min(m_mark, requests.size()); i < requests.size(); ++i)
        found += devserver::matchesPrefix(requests[i], words[1]) ? 1 : 0;
    // When m_mark is 0, every request counts and no suffix is added.
    const std::string since = m_mark > 0 ? " since the mark" : "";
    if (!counting && found == 0)
        throw StepFailed("the server received no request to " + quoted(words[1]) + since);
    if (counting && found != wanted)
        throw StepFailed("the server received " + std::to_string(found) + " requests to " + quoted(words[1]) + since
                         + ", not " + std::to_string(wanted));
}

devserver::DevServer& ScriptRunner::server(const std::string& command)
{
    // This guard is shared by the commands that need the server, and the command's name goes into
    // the message.
    if (!m_harness.hasServer())
        throw StepFailed(command + " needs the built-in development server");
    return m_harness.server();
}

void ScriptRunner::releaseHeld(const std::vector<std::string>& words)
{
    // The command takes two or three words: the prefix, then an optional count or the word newest.
    if (words.size() < 2 || words.size() > 3)
        throw StepFailed("usage: release PATH-PREFIX [N|newest]");
    const bool newest = words.size() == 3 && words[2] == "newest";
    // Without a count, count is SIZE_MAX, which Driver::release reads as all; newest also leaves
    // SIZE_MAX but takes the other branch below.
    const size_t count = words.size() == 3 && !newest
        ? number<size_t>(words[2], "release needs a number of replies or newest")
        : SIZE_MAX;
    // number lets 0 through, so it is rejected here.
    if (count == 0)
        throw StepFailed("release needs a number of replies of at least 1, not \"0\"");
    const std::string& prefix = words[1];
    size_t held = 0;
    // These checks run before anything is sent, so a failing release sends nothing. With 2 held,
    // release x 3 fails with: only 2 replies to "x" are held, not 3.
    for (const auto& request : server("release").held())
        held += devserver::matchesPrefix(request, prefix) ? 1 : 0;
    if (held == 0)
        throw StepFailed("no reply to " + quoted(words[1]) + " is held" + heldList(server("release").held()));
    if (count != SIZE_MAX && count > held)
        throw StepFailed("only " + std::to_string(held) + " " + (held == 1 ? "reply" : "replies") + " to " + quoted(words[1])
                         + (held == 1 ? " is" : " are") + " held, not " + std::to_string(count));
    if (newest)
        m_harness.driver().releaseNewest(prefix);
    else
        m_harness.driver().release(prefix, count);
}

void ScriptRunner::execute(const std::vector<std::string>& words)
{
    Driver& driver = m_harness.driver();
    const std::string& command = words[0];
    // Commands that only check or configure clear this, so the screen is not compared and printed
    // after them; the closing settle still runs.
    bool changesScreen = true;

    if (command == "tap") {
        need(words, 2, "tap TARGET");
        driver.tap(words[1]);
    } else if (command == "type") {
        need(words, 3, "type TARGET TEXT");
        driver.type(words[1], words[2]);
    } else if (command == "swipe") {
        if (words.size() < 2 || words.size() > 3)
            throw StepFailed("usage: swipe left|right|up|down [TARGET]");
        Direction direction;
        if (words[1] == "left")
            direction = Direction::Left;
        else if (words[1] == "right")
            direction = Direction::Right;
        else if (words[1] == "up")
            direction = Direction::Up;
        else if (words[1] == "down")
            direction = Direction::Down;
        else
            throw StepFailed("swipe goes left, right, up or down, not " + quoted(words[1]));
        // An empty target means that no TARGET was given.
        driver.swipe(direction, words.size() == 3 ? words[2] : "");
    } else if (command == "wait") {
        need(words, 2, "wait SECONDS");
        // wait moves the clock without settling in between; the settle after the dispatch runs
        // once at the end.
        driver.advance(number<double>(words[1], "wait needs a number of seconds"));
    } else if (command == "settle") {
        // Nothing is done here: the settle that every command gets after the dispatch is the whole
        // step.
        need(words, 1, "settle");
    } else if (command == "back") {
        need(words, 1, "back");
        // A false result means no way back was found, and it becomes a failed step naming the top
        // screen.
        if (!driver.back())
            throw StepFailed("there is no way back from " + driver.topClass());
    } else if (command == "alert" || command == "sheet") {
        need(words, 2, command == "alert" ? "alert BUTTON" : "sheet BUTTON");
        // alert goes to the action sheet when no alert shows but a sheet does, while sheet always
        // goes to the sheet.
        if (command == "alert" && !ui::AlertView::topAlert() && ui::ActionSheet::topSheet())
            driver.tapActionSheetButton(words[1]);
        else if (command == "alert")
            driver.tapAlertButton(words[1]);
        else
            driver.tapActionSheetButton(words[1]);
    } else if (command == "pick") {
        need(words, 2, "pick FILE");
        // The file is resolved against the script's folder before the picker gets it.
        driver.pick(resolve(words[1]));
    } else if (command == "share") {
        // The share service answers the oldest share still waiting.
        need(words, 2, "share success|cancel|fail");
        int code = 0;
        if (words[1] == "success")
            code = outside::ShareClient::ResponseSuccess;
        else if (words[1] == "cancel")
            code = outside::ShareClient::ResponseCancel;
        else if (words[1] == "fail")
            code = outside::ShareClient::ResponseFail;
        else
            throw StepFailed("share answers success, cancel or fail, not " + quoted(words[1]));
        // A false result from completeShare means no share was waiting for an answer.
        if (!outside::ShareClient::shared().completeShare(code))
            throw StepFailed("no share is waiting for an answer");
    } else if (command == "paste") {
        need(words, 3, "paste TARGET TEXT");
        driver.paste(words[1], words[2]);
    } else if (command == "clear") {
        need(words, 2, "clear TARGET");
        driver.clear(words[1]);
    } else if (command == "delete") {
        need(words, 3, "delete TARGET N");
        // The count of key presses must be a whole number of at least 0.
        driver.deleteBackward(words[1], number<int>(words[2], "delete needs a number of key presses"));
    } else if (command == "expect" || command == "expect-not" || command == "expect-placeholder") {
        expectText(words);
        changesScreen = false;
    } else if (command == "expect-screen") {
        need(words, 2, "expect-screen CLASS");
        // Settling first puts a screen pushed by the previous step into the chain; any controller
        // in the chain matches, and the failure prints the whole chain.
        driver.settle();
        if (!driver.showsScreen(words[1]))
            throw StepFailed("expected screen " + words[1] + ", the screen is " + driver.screenPath());
        changesScreen = false;
    } else if (command == "expect-enabled" || command == "expect-disabled") {
        need(words, 2, (command + " TARGET").c_str());
        const bool wanted = command == "expect-enabled";
        // isEnabled throws when the target has no control around it, which fails the step before
        // this comparison.
        if (driver.isEnabled(words[1]) != wanted)
            throw StepFailed("expected " + quoted(words[1]) + " to be " + (wanted ? "enabled" : "disabled") + " on "
                             + driver.topClass() + ", it is " + (wanted ? "disabled" : "enabled"));
        changesScreen = false;
    } else if (command == "wait-for" || command == "wait-for-screen") {
        const bool screen = command == "wait-for-screen";
        const char* usage = screen ? "wait-for-screen CLASS [SECONDS]" : "wait-for TEXT [SECONDS]";
        if (words.size() < 2 || words.size() > 3)
            throw StepFailed(std::string("usage: ") + usage);
        // The limit defaults to 5 seconds, and only wait-for has its \n turned into line breaks.
        const double limit = words.size() == 3 ? number<double>(words[2], command + " needs a number of seconds") : 5;
        const std::string text = screen ? words[1] : lineBreaks(words[1]);
        const bool shown = screen ? driver.waitForScreen(text, limit) : driver.waitFor(text, limit);
        if (!shown) {
            std::ostringstream seconds;
            // The limit prints with the stream's default formatting, so 5 shows as 5 and 2.5 as
            // 2.5.
            seconds << limit;
            throw StepFailed((screen ? "screen " + words[1] : quoted(words[1])) + " did not show within " + seconds.str()
                             + " s; the screen is " + driver.screenPath());
        }
    } else if (command == "mark") {
        need(words, 1, "mark");
        driver.settle();
        // The mark is the number of requests recorded so far, taken after settling so that
        // requests from the previous step fall before it.
        m_mark = server("mark").requests().size();
        changesScreen = false;
    } else if (command == "expect-request" || command == "expect-count") {
        expectRequests(words);
        changesScreen = false;
    } else if (command == "reply") {
        need(words, 3, "reply PATH JSON-FILE");
        if (!m_harness.hasServer())
            throw StepFailed("reply needs the built-in development server");
        // The JSON file is resolved against the script's folder, and an unreadable file and bad
        // JSON fail with separate messages.
        std::ifstream file(resolve(words[2]));
        if (!file)
            throw StepFailed("cannot read " + quoted(words[2]));
        fnd::Value body;
        try {
            std::stringstream text;
            text << file.rdbuf();
            body = fnd::parseJsonOrThrow(text.str());
        } catch (const std::exception& error) {
            throw StepFailed(quoted(words[2]) + " is not JSON: " + error.what());
        }
        std::string path = words[1];
        // A leading slash is dropped, so /bank/x and bank/x set the same reply.
        if (!path.empty() && path[0] == '/')
            path.erase(0, 1);
        m_harness.server().setReplyJson(path, body);
        changesScreen = false;
    } else if (command == "hold") {
        need(words, 2, "hold PATH-PREFIX");
        // The call is made only for its check, so a missing server fails with the step's own
        // message before the driver is asked.
        server("hold");
        driver.hold(words[1]);
        changesScreen = false;
    } else if (command == "release") {
        // release leaves changesScreen set, because the replies it sends can change the screen.
        releaseHeld(words);
    } else if (command == "net") {
        need(words, 2, "net wifi|mobile|none");
        AppHarness::setNetwork(words[1]);
    } else if (command == "print") {
        need(words, 1, "print");
        driver.settle();
        screenAtRest();
        printScreen();
        // print has already printed the settled screen, so it returns before the closing settle
        // and the change check.
        return;
    } else if (command == "shot") {
        need(words, 2, "shot NAME");
        changesScreen = false;
        // Without a shots folder the shot is skipped with a note, and the step does not fail.
        if (m_options.shotsDir.empty()) {
            m_out << "(no --shots folder: " << words[1] << " not written)" << std::endl;
        } else {
            driver.settle();
            screenAtRest();
            auto path = std::filesystem::path(m_options.shotsDir) / (words[1] + ".png");
            std::error_code ignored;
            // Errors from making the folder are ignored; if the folder is missing, screenshot
            // fails and the step reports the path.
            std::filesystem::create_directories(m_options.shotsDir, ignored);
            std::vector<std::string> missing;
            // missing is filled with the pictures the screen lacks; the shot is still written and
            // reported before that fails the step.
            if (!driver.screenshot(path.string(), &missing))
                throw StepFailed("could not write " + path.string());
            m_out << "shot " << path.string() << std::endl;
            // A grey box where a picture belongs is a picture the bundle lacks, never a look.
            if (!missing.empty()) {
                std::string names;
                for (const auto& name : missing)
                    names += (names.empty() ? "" : ", ") + quoted(name);
                throw StepFailed(words[1] + " shows pictures missing from the bundle: " + names);
            }
        }
    } else {
        throw StepFailed("unknown command " + quoted(command));
    }

    // Every command that reaches here is settled once more, so its effects are in place before the
    // next line runs.
    driver.settle();
    if (changesScreen && m_options.printChanges) {
        std::string screen = driver.printScreen();
        // Only a changed screen is printed, and the printed text becomes the new base for
        // comparison.
        if (screen != m_lastScreen) {
            m_lastScreen = screen;
            m_out << screen << std::flush;
        }
    }
}

}
