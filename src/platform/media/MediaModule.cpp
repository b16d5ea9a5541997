/*
 * Loads the media module once per process and hands out the objects its entry points make. One
 * process-wide State behind a mutex holds whether loading was tried, the dlopen handle, the last
 * error and a cache from symbol name to object. lookup() checks the cache, loads the module on the
 * first miss, then calls the entry and keeps its result, nullptr included, so later calls for that
 * name do not call into the module again.
 */
#include "platform/media/MediaModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace media {

namespace {

constexpr const char* moduleFile = "libvardly_media.so";

struct State {
    std::mutex mutex;
    void* handle = nullptr;
    bool tried = false;
    std::string error;
    std::map<std::string, void*> entries;
};

State& state()
{
    static State shared;
    return shared;
}

// Empty when /proc/self/exe cannot be read or the directory holds no regular file of the module's
// name; the error_code overloads keep filesystem failures from throwing.
std::string besideProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "";
    std::filesystem::path candidate = program.parent_path() / moduleFile;
    return std::filesystem::is_regular_file(candidate, error) ? candidate.string() : "";
}

// Called with the state locked.
void load(State& s)
{
    // Only the first call tries, so after a failure the module stays unloaded for the rest of the
    // process.
    if (s.tried)
        return;
    s.tried = true;
    const std::string path = MediaModule::modulePath();
    if (path.empty()) {
        s.error = std::string(moduleFile) + " not found";
        return;
    }
    // Never closed: objects the module made live as long as the process.
    s.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!s.handle) {
        const char* why = dlerror();
        s.error = why ? why : "cannot load " + path;
    }
}

}

std::string MediaModule::modulePath()
{
    std::string path = besideProgram();
    if (!path.empty())
        return path;
#ifdef VARDLY_MEDIA_MODULE
    std::error_code error;
    if (std::filesystem::is_regular_file(VARDLY_MEDIA_MODULE, error))
        return VARDLY_MEDIA_MODULE;
#endif
    return "";
}

bool MediaModule::isLoaded()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.handle != nullptr;
}

std::string MediaModule::loadError()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.error;
}

void* MediaModule::lookup(const char* symbol)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (auto found = s.entries.find(symbol); found != s.entries.end())
        return found->second;
    load(s);
    if (!s.handle)
        return nullptr;
    // Clears any earlier message so the dlerror() read after dlsym belongs to this symbol.
    dlerror();
    void* address = dlsym(s.handle, symbol);
    void* object = nullptr;
    if (address) {
        auto make = reinterpret_cast<void* (*)()>(address);
        object = make();
    } else {
        const char* why = dlerror();
        s.error = why ? why : std::string("no entry ") + symbol;
    }
    s.entries.emplace(symbol, object);
    return object;
}

}
