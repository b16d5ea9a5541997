#include "platform/media/VideoCodecs.h"

#include "platform/media/MediaModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

namespace media {

namespace {

using Tap = std::function<void(VideoCodecs::Work)>;

struct TapHolder {
    std::mutex mutex;
    std::shared_ptr<const Tap> tap;
};

TapHolder& tapHolder()
{
    static TapHolder holder;
    return holder;
}

std::shared_ptr<const Tap> currentTap()
{
    auto& holder = tapHolder();
    std::lock_guard lock(holder.mutex);
    return holder.tap;
}

class TappedReader : public FrameReader {
public:
    TappedReader(std::unique_ptr<FrameReader> reader, std::shared_ptr<const Tap> tap)
        : m_reader(std::move(reader))
        , m_tap(std::move(tap))
    {
    }
    RgbaPicture frameAt(double seconds) override
    {
        (*m_tap)(VideoCodecs::Work::DecodePicture);
        return m_reader->frameAt(seconds);
    }
    std::optional<TimedPicture> nextPicture() override
    {
        (*m_tap)(VideoCodecs::Work::DecodePicture);
        return m_reader->nextPicture();
    }
    bool seek(double seconds) override { return m_reader->seek(seconds); }

private:
    std::unique_ptr<FrameReader> m_reader;
    std::shared_ptr<const Tap> m_tap;
};

// Passes every call to the module's codecs, telling the test hook when one is set.
class TappedCodecs : public VideoCodecs {
public:
    explicit TappedCodecs(VideoCodecs* codecs)
        : m_codecs(codecs)
    {
    }
    VideoProbe probe(const ByteSource& bytes) override { return m_codecs->probe(bytes); }
    std::unique_ptr<FrameReader> openFrames(std::shared_ptr<const ByteSource> bytes, Access access = Access::Random) override
    {
        auto tap = currentTap();
        if (!tap)
            return m_codecs->openFrames(std::move(bytes), access);
        (*tap)(Work::OpenReader);
        auto reader = m_codecs->openFrames(std::move(bytes), access);
        if (!reader)
            return nullptr;
        return std::make_unique<TappedReader>(std::move(reader), std::move(tap));
    }

private:
    VideoCodecs* m_codecs;
};

}

VideoCodecs* VideoCodecs::shared()
{
    static VideoCodecs* codecs = [] () -> VideoCodecs* {
        auto* module = MediaModule::entry<VideoCodecs>("vardly_media_video_codecs");
        return module ? new TappedCodecs(module) : nullptr;
    }();
    return codecs;
}

void VideoCodecs::setTapForTesting(std::function<void(Work)> tap)
{
    auto& holder = tapHolder();
    std::lock_guard lock(holder.mutex);
    holder.tap = tap ? std::make_shared<const Tap>(std::move(tap)) : nullptr;
}

FileByteSource::FileByteSource(const std::string& path)
{
    if (path.empty())
        return;
    // Never waits: a pipe under the name would hold the open for good. Only a regular file is read.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info {};
    if (m_fd >= 0 && (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_size = static_cast<int64_t>(info.st_size);
}

FileByteSource::~FileByteSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

size_t FileByteSource::readAt(int64_t offset, uint8_t* into, size_t length) const
{
    if (m_fd < 0 || offset < 0 || offset >= m_size)
        return 0;
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::pread(m_fd, into + done, length - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}
