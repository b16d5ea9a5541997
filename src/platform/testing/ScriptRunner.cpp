#include "platform/testing/ScriptRunner.h"

#include "devserver/DevServer.h"
#include "platform/foundation/Value.h"
#include "platform/outside/ShareClient.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace vt {

namespace {

// A failed expectation or a step that could not be taken.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void need(const std::vector<std::string>& words, size_t count, const char* usage)
{
    if (words.size() != count)
        throw StepFailed(std::string("usage: ") + usage);
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Every controller on the way from the window's root to the screen on top.
std::vector<std::string> visibleControllerClasses(const ui::Window* window)
{
    std::vector<std::string> classes;
    auto vc = window ? window->rootViewController() : nullptr;
    while (vc) {
        classes.push_back(vc->className());
        if (auto presented = vc->presentedViewController())
            vc = presented;
        else if (auto tab = std::dynamic_pointer_cast<ui::TabBarController>(vc))
            vc = tab->selectedViewController();
        else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc))
            vc = nav->topViewController();
        else
            break;
    }
    return classes;
}

}

ScriptRunner::ScriptRunner(AppHarness& harness, std::ostream& out, Options options)
    : m_harness(harness)
    , m_out(out)
    , m_options(std::move(options))
{
}

ScriptRunner::ScriptRunner(AppHarness& harness, std::ostream& out)
    : ScriptRunner(harness, out, Options {})
{
}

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
    if (path.is_absolute())
        return file;
    return (std::filesystem::path(m_options.baseDir) / path).string();
}

void ScriptRunner::printScreen()
{
    m_lastScreen = m_harness.driver().printScreen();
    m_out << m_lastScreen << std::flush;
}

bool ScriptRunner::runLine(const std::string& line)
{
    std::vector<std::string> words;
    try {
        words = split(line);
    } catch (const std::exception& error) {
        m_out << "FAILED: " << line << ": " << error.what() << std::endl;
        return false;
    }
    if (words.empty() || words[0][0] == '#')
        return true;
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
    if (m_lastScreen.empty())
        printScreen();
    std::string line;
    while (true) {
        if (interactive)
            m_out << "vardly> " << std::flush;
        if (!std::getline(in, line))
            break;
        if (!runLine(line)) {
            status = 1;
            if (!interactive)
                break;
        }
    }
    return status;
}

void ScriptRunner::execute(const std::vector<std::string>& words)
{
    Driver& driver = m_harness.driver();
    const std::string& command = words[0];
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
        driver.swipe(direction, words.size() == 3 ? words[2] : "");
    } else if (command == "wait") {
        need(words, 2, "wait SECONDS");
        double seconds = 0;
        try {
            size_t used = 0;
            seconds = std::stod(words[1], &used);
            if (used != words[1].size() || seconds < 0)
                throw std::invalid_argument("");
        } catch (const std::exception&) {
            throw StepFailed("wait needs a number of seconds, not " + quoted(words[1]));
        }
        driver.advance(seconds);
    } else if (command == "settle") {
        need(words, 1, "settle");
    } else if (command == "back") {
        need(words, 1, "back");
        if (!driver.back())
            throw StepFailed("there is no way back from " + driver.topClass());
    } else if (command == "alert" || command == "sheet") {
        need(words, 2, "alert BUTTON");
        if (command == "alert" && !ui::AlertView::topAlert() && ui::ActionSheet::topSheet())
            driver.tapActionSheetButton(words[1]);
        else if (command == "alert")
            driver.tapAlertButton(words[1]);
        else
            driver.tapActionSheetButton(words[1]);
    } else if (command == "pick") {
        need(words, 2, "pick FILE");
        driver.pick(resolve(words[1]));
    } else if (command == "share") {
        // The share service answers the oldest share still waiting.
        need(words, 2, "share success|cancel|fail");
        const int code = words[1] == "success" ? outside::ShareClient::ResponseSuccess
            : words[1] == "cancel"            ? outside::ShareClient::ResponseCancel
                                              : outside::ShareClient::ResponseFail;
        if (!outside::ShareClient::shared().completeShare(code))
            throw StepFailed("no share is waiting for an answer");
    } else if (command == "expect" || command == "expect-not") {
        need(words, 2, "expect TEXT");
        driver.settle();
        bool seen = driver.sees(words[1]);
        if (command == "expect" && !seen)
            throw StepFailed("expected to see " + quoted(words[1]) + " on " + driver.topClass());
        if (command == "expect-not" && seen)
            throw StepFailed("expected not to see " + quoted(words[1]) + " on " + driver.topClass());
        changesScreen = false;
    } else if (command == "expect-screen") {
        need(words, 2, "expect-screen CLASS");
        driver.settle();
        auto classes = visibleControllerClasses(driver.window());
        bool found = false;
        std::string path;
        for (auto& c : classes) {
            found = found || c == words[1];
            path += (path.empty() ? "" : " > ") + c;
        }
        if (!found)
            throw StepFailed("expected screen " + words[1] + ", the screen is " + (path.empty() ? "(none)" : path));
        changesScreen = false;
    } else if (command == "expect-request") {
        need(words, 2, "expect-request PATH-PREFIX");
        if (!m_harness.hasServer())
            throw StepFailed("expect-request needs the built-in development server");
        driver.settle();
        std::string prefix = words[1];
        if (!prefix.empty() && prefix[0] == '/')
            prefix.erase(0, 1);
        bool found = false;
        for (auto& request : m_harness.server().requests()) {
            std::string target = request.target.size() > 1 ? request.target.substr(1) : request.target;
            if (request.path.rfind(prefix, 0) == 0 || target.rfind(prefix, 0) == 0)
                found = true;
        }
        if (!found)
            throw StepFailed("the server received no request to " + quoted(words[1]));
        changesScreen = false;
    } else if (command == "reply") {
        need(words, 3, "reply PATH JSON-FILE");
        if (!m_harness.hasServer())
            throw StepFailed("reply needs the built-in development server");
        std::ifstream file(resolve(words[2]));
        if (!file)
            throw StepFailed("cannot read " + quoted(words[2]));
        fnd::Value body;
        try {
            body = fnd::Value::parse(file);
        } catch (const std::exception& error) {
            throw StepFailed(quoted(words[2]) + " is not JSON: " + error.what());
        }
        std::string path = words[1];
        if (!path.empty() && path[0] == '/')
            path.erase(0, 1);
        m_harness.server().setReplyJson(path, body);
        changesScreen = false;
    } else if (command == "net") {
        need(words, 2, "net wifi|mobile|none");
        AppHarness::setNetwork(words[1]);
    } else if (command == "print") {
        need(words, 1, "print");
        driver.settle();
        printScreen();
        return;
    } else if (command == "shot") {
        need(words, 2, "shot NAME");
        changesScreen = false;
        if (m_options.shotsDir.empty()) {
            m_out << "(no --shots folder: " << words[1] << " not written)" << std::endl;
        } else {
            driver.settle();
            auto path = std::filesystem::path(m_options.shotsDir) / (words[1] + ".png");
            std::error_code ignored;
            std::filesystem::create_directories(m_options.shotsDir, ignored);
            if (!driver.screenshot(path.string()))
                throw StepFailed("could not write " + path.string());
            m_out << "shot " << path.string() << std::endl;
        }
    } else {
        throw StepFailed("unknown command " + quoted(command));
    }

    driver.settle();
    if (changesScreen && m_options.printChanges) {
        std::string screen = driver.printScreen();
        if (screen != m_lastScreen) {
            m_lastScreen = screen;
            m_out << screen << std::flush;
        }
    }
}

}
