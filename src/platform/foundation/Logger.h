#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace fnd {

// Debug output. Silent unless Settings::shared().debug is on; never writes a file.
class Logger {
public:
    using Sink = std::function<void(const std::string& line)>;

    static bool enabled();
    // Writes one line to stderr (or the test sink) when enabled.
    static void log(const std::string& line);
    // Tests capture the lines here instead of stderr; an empty sink restores stderr.
    static void setSinkForTesting(Sink sink);

    // The text an argument gives in place of "%@".
    static std::string text(const std::string& value) { return value; }
    static std::string text(std::string_view value) { return std::string(value); }
    static std::string text(const char* value) { return value ? value : "(null)"; }
    static std::string text(const Value& value) { return describe(value); }
    static std::string text(bool value) { return value ? "1" : "0"; }
    static std::string text(const std::optional<std::string>& value) { return value ? *value : "(null)"; }
    template<typename T>
        requires std::is_arithmetic_v<T>
    static std::string text(T value)
    {
        return describe(Value(value));
    }

    // Replaces each "%@" of `pattern` with the next argument's text, as the phone's format does.
    // Without arguments the text is taken as it is: a finished line may hold "%@" itself.
    static std::string format(std::string_view line) { return std::string(line); }
    template<typename First, typename... Args>
    static std::string format(std::string_view pattern, const First& first, const Args&... args)
    {
        std::string texts[] = { text(first), text(args)... };
        return substitute(pattern, texts, 1 + sizeof...(Args));
    }

private:
    static std::string substitute(std::string_view pattern, const std::string* texts, size_t count);
};

// debugLog("url == %@", url)
template<typename... Args>
void debugLog(std::string_view pattern, const Args&... args)
{
    if (!Logger::enabled())
        return;
    Logger::log(Logger::format(pattern, args...));
}

}
