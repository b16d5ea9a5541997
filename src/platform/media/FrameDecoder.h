#pragma once

#include "platform/media/ArrivingBytes.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace ui {
class Image;
}

namespace media {

// Decodes the pictures of one video on a thread of its own, a few ahead of the play time, with
// one reader for the whole download: the reader is opened on that thread, and a read of bytes
// that have not arrived waits for them. The main thread only takes the picture that is due.
class FrameDecoder {
public:
    explicit FrameDecoder(std::shared_ptr<ArrivingBytes> bytes);
    ~FrameDecoder();   // stops the thread and waits for it
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Main thread. The picture shown at `seconds` if it is decoded, else the one taken last
    // (nullptr before the first); the thread goes on decoding from `seconds`.
    std::shared_ptr<ui::Image> pictureAt(double seconds);
    // Main thread. Whether the picture due at `seconds` is decoded, or cannot be until more bytes
    // come, or ever; asks for it as pictureAt() does.
    bool hasPictureDue(double seconds);

private:
    struct Frame {
        double from;   // the earliest play time at which it shows
        double time;   // where it starts in the stream
        std::shared_ptr<ui::Image> image;
    };
    enum class Step { Wait, Seek, Decode };

    void run();
    // The rest, with m_mutex held.
    void want(double seconds);
    Step nextStep() const;
    bool needsSeek() const;
    std::optional<size_t> shownAt(double seconds) const;
    size_t framesAhead() const;
    void keepFrom(double seconds);

    std::shared_ptr<ArrivingBytes> m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    double m_target = 0;
    std::deque<Frame> m_frames;
    std::shared_ptr<ui::Image> m_taken;
    double m_lastTime;              // the last picture decoded since the last seek
    double m_lastSeek;              // where the last seek went
    bool m_nextIsFirst = true;      // the next picture is the stream's first
    std::optional<double> m_seekedTo;
    bool m_opened = false;
    bool m_noReader = false;
    bool m_ended = false;           // no picture after the last one
    bool m_cannotSeek = false;
    bool m_decoding = false;        // the thread reads and decodes, without the lock
    bool m_interrupted = false;     // reads were told to stop waiting, for a seek
    uint64_t m_interruptions = 0;
    bool m_stop = false;
    std::thread m_thread;
};

}
