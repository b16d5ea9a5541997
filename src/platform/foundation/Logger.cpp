#include "platform/foundation/Logger.h"

#include "platform/foundation/Settings.h"

#include <cstdio>
#include <mutex>

namespace fnd {

namespace {

std::mutex& sinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

Logger::Sink& sink()
{
    static Logger::Sink current;
    return current;
}

}

bool Logger::enabled()
{
    return Settings::shared().debug;
}

void Logger::log(const std::string& line)
{
    std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void Logger::setSinkForTesting(Sink newSink)
{
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

std::string Logger::substitute(std::string_view pattern, const std::string* texts, size_t count)
{
    std::string out;
    out.reserve(pattern.size());
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '@') {
            // A pattern with more "%@" than arguments shows the missing ones as "(null)".
            out += next < count ? texts[next] : "(null)";
            ++next;
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

}
