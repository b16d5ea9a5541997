#pragma once

#include <string>

namespace media {

// Everything that calls FFmpeg lives in one shared module (libvardly_media.so, built from
// src/platform/media/ffmpeg/) that is loaded the first time a video is probed, decoded or
// exported, so that a launch that plays no video does not load FFmpeg and the many libraries it
// pulls in.
//
// The module offers C entry points named "vardly_media_<name>", each taking nothing and returning
// a pointer to an object that lives as long as the process: an implementation of an interface
// declared in a header of this folder (see VideoCodecs.h). The app asks for an entry by name and
// calls the interface; only the module includes FFmpeg's headers.
class MediaModule {
public:
    // The object of the entry point `symbol`, or nullptr when the module or the entry cannot be
    // loaded (loadError() tells why). Loads the module on the first call; safe from any thread.
    template<class Interface>
    static Interface* entry(const char* symbol)
    {
        return static_cast<Interface*>(lookup(symbol));
    }

    static bool isLoaded();
    static std::string loadError();
    // Where the module is looked for: next to the program, then where the build put it.
    static std::string modulePath();

private:
    static void* lookup(const char* symbol);
};

}
