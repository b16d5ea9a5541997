#pragma once

#include "platform/media/ArrivingBytes.h"
#include "platform/media/VideoCodecs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace media {

// What a loader has found out so far, as the main thread sees it.
struct LoadProgress {
    int64_t bytes = 0;          // contiguous bytes from the start of the file
    int64_t totalBytes = -1;    // -1 while unknown
    bool finished = false;      // every byte is there
    bool failed = false;        // the bytes stopped coming, or they are not a video
    std::string error;
    std::optional<VideoProbe> probe;   // once the container could be read
    double loadedSeconds = 0;   // play time the arrived bytes cover
};

// Brings the bytes of a video within reach off the main thread: an http(s) URL is downloaded with
// libcurl into a temporary file without a name (a dropped connection is taken up again where it
// broke off with a byte range), a file URL is read where it lies; memory holds no video. The worker probes the container as soon as its head is there, turns the
// bytes that arrived into the play time they cover through the container's index, and reports on
// the main run loop. The main loop counts a loader as outstanding work until it finished, failed
// or was cancelled, so RunLoop::settle() waits for a download.
class MediaLoader {
public:
    using Report = std::function<void(const LoadProgress&)>;

    // Starts at once. `report` runs on the main loop after each change, never after cancel().
    MediaLoader(const std::string& url, Report report);
    ~MediaLoader();   // cancels
    MediaLoader(const MediaLoader&) = delete;
    MediaLoader& operator=(const MediaLoader&) = delete;

    void cancel();
    LoadProgress progress() const;
    // The bytes that have arrived, readable from any thread while more arrive.
    std::shared_ptr<const ByteSource> bytes() const;
    // The same bytes for one reader that stays open while they arrive: its reads wait for them.
    std::shared_ptr<ArrivingBytes> arrivingBytes() const;

    // The protocols a download may be redirected to from `url`: never from https to http.
    static const char* redirectProtocols(const std::string& url);

    // The play time `bytes` contiguous bytes cover, by each stream's index: the earliest time at
    // which a stream's next packet has not fully arrived; the whole duration once all have.
    static double secondsCovered(const VideoProbe& probe, int64_t bytes);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

}
