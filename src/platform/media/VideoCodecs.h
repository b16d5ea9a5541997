#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

// The bytes of a media file as far as they have arrived. Read from any thread.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The whole length when known, else -1.
    virtual int64_t totalSize() const = 0;
    // Copies up to `length` bytes from `offset` into `into`; returns how many there were (0 past
    // the bytes that have arrived).
    virtual size_t readAt(int64_t offset, uint8_t* into, size_t length) const = 0;
};

// Pixels of one decoded picture, four bytes per pixel, rows top to bottom.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Where a packet of a stream ends in the file, and the play time its data reaches.
struct PacketEnd {
    double time = 0;
    int64_t byteEnd = 0;
};

// What a container says about itself.
struct VideoProbe {
    bool opened = false;         // the bytes were read as one of the known containers
    bool isVideo = false;        // opened, and holds a video stream that can be decoded
    double duration = 0;         // seconds; 0 when the file does not say
    int width = 0;               // the picture as shown (rotation applied)
    int height = 0;
    int quarterTurns = 0;        // clockwise turns that show the stored picture upright
    // The container's index of each audio and video stream, in time order.
    std::vector<std::vector<PacketEnd>> streams;
    std::string error;
};

// One decoded picture and the play time from which it shows.
struct TimedPicture {
    double time = 0;
    RgbaPicture picture;
};

// Decodes the pictures of one file. Not thread safe: one user at a time.
class FrameReader {
public:
    virtual ~FrameReader() = default;
    // The picture shown at `seconds` (the last frame that starts at or before it, or the first
    // frame for a time before it), turned upright. Empty when none can be decoded from the bytes
    // that have arrived.
    virtual RgbaPicture frameAt(double seconds) = 0;

    // Decoding in order, for a reader that keeps ahead of play: after seek(seconds) the next
    // picture is the one shown at `seconds`, then each call gives the one after it; the first
    // call on a fresh reader gives the first picture. Nothing at the end of the stream.
    virtual std::optional<TimedPicture> nextPicture() = 0;
    // False when the stream cannot seek; the next picture is then the one after the last.
    virtual bool seek(double seconds) = 0;
};

// Probing and decoding, implemented with FFmpeg in the media module (MediaModule.h). Only local
// bytes are read: the demuxer opens no file, socket or other protocol of its own.
class VideoCodecs {
public:
    // The module's implementation, loaded on first use; nullptr when the module is missing.
    static VideoCodecs* shared();

    virtual ~VideoCodecs() = default;
    // Reads what has arrived. A file whose head (for MPEG-4, the index) has not arrived yet does
    // not open: its probe says not a video and may succeed later.
    virtual VideoProbe probe(const ByteSource& bytes) = 0;
    // How a reader is used: pictures here and there (frameAt(), where decoding from a key frame
    // goes faster on many threads that each hold a picture back), or one after the other while
    // the bytes arrive (nextPicture(), where each picture is handed out as soon as its own bytes
    // are decoded, so that the last one that has arrived shows).
    enum class Access { Random, InOrder };
    virtual std::unique_ptr<FrameReader> openFrames(std::shared_ptr<const ByteSource> bytes, Access access = Access::Random) = 0;

    // Test hook: told of every reader opened and every picture decoded, on the thread that does
    // it; none when `tap` is empty. Set it while no video plays.
    enum class Work { OpenReader, DecodePicture };
    static void setTapForTesting(std::function<void(Work)> tap);
};

// The bytes of a local file.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int64_t totalSize() const override { return m_size; }
    size_t readAt(int64_t offset, uint8_t* into, size_t length) const override;

private:
    int m_fd = -1;
    int64_t m_size = -1;
};

}
