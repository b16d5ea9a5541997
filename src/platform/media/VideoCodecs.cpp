#include "platform/media/VideoCodecs.h"

#include "platform/media/MediaModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

VideoCodecs* VideoCodecs::shared()
{
    return MediaModule::entry<VideoCodecs>("vardly_media_video_codecs");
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
