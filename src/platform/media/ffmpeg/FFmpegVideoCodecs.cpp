// Probing and decoding with FFmpeg. Built into the media module (libvardly_media.so), never into
// the app itself: the app reaches it through VideoCodecs::shared().

#include "platform/media/VideoCodecs.h"
#include "platform/media/ffmpeg/MediaInput.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace media {

namespace {

// Containers a phone or a server hands out for video. Anything else (a web page, a playlist that
// names other addresses) is not opened.
constexpr const char* videoContainers = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,flv,mpegts";
// A picture needs only the packets from the key frame before it; a file that gives none within
// this many is treated as having no readable picture there rather than read to its end.
constexpr int maxPacketsPerPicture = 4096;
constexpr int ioBufferSize = 64 * 1024;

struct IoFreer {
    void operator()(AVIOContext* io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using IoPtr = std::unique_ptr<AVIOContext, IoFreer>;

// FFmpeg reads the bytes through these callbacks, never through a protocol of its own.
struct Cursor {
    const ByteSource* bytes = nullptr;
    int64_t position = 0;
};

int readPacket(void* opaque, uint8_t* into, int length)
{
    auto* cursor = static_cast<Cursor*>(opaque);
    size_t got = cursor->bytes->readAt(cursor->position, into, static_cast<size_t>(std::max(length, 0)));
    if (got == 0)
        return AVERROR_EOF;
    cursor->position += static_cast<int64_t>(got);
    return static_cast<int>(got);
}

int64_t seekTo(void* opaque, int64_t offset, int whence)
{
    auto* cursor = static_cast<Cursor*>(opaque);
    const int64_t size = cursor->bytes->totalSize();
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size >= 0 ? size : AVERROR(ENOSYS);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += cursor->position;
        break;
    case SEEK_END:
        if (size < 0)
            return AVERROR(ENOSYS);
        offset += size;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    cursor->position = offset;
    return offset;
}

// An opened container over a byte source. The cursor and the I/O context must outlive the format
// context, so they are declared first.
struct Container {
    std::unique_ptr<Cursor> cursor = std::make_unique<Cursor>();
    IoPtr io;
    FormatPtr format;
    int videoIndex = -1;
    std::string error;
};

Container open(const ByteSource& bytes)
{
    Container c;
    c.cursor->bytes = &bytes;
    auto* buffer = static_cast<uint8_t*>(av_malloc(ioBufferSize));
    if (!buffer) {
        c.error = "out of memory";
        return c;
    }
    c.io.reset(avio_alloc_context(buffer, ioBufferSize, 0, c.cursor.get(), readPacket, nullptr, seekTo));
    if (!c.io) {
        av_free(buffer);
        c.error = "out of memory";
        return c;
    }
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        c.error = "out of memory";
        return c;
    }
    raw->pb = c.io.get();
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", videoContainers, 0);
    // No protocol at all: a container that names other files or addresses cannot open them.
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    int status = avformat_open_input(&raw, nullptr, nullptr, &options);
    av_dict_free(&options);
    if (status < 0) {
        c.error = MediaInput::describe(status);
        return c;   // avformat_open_input freed the context
    }
    c.format.reset(raw);
    status = avformat_find_stream_info(raw, nullptr);
    if (status < 0) {
        c.error = MediaInput::describe(status);
        c.format.reset();
        return c;
    }
    c.videoIndex = MediaInput::videoStreamIndex(raw);
    if (c.videoIndex < 0)
        c.error = "no video stream";
    return c;
}

// Clockwise quarter turns that make the stored picture show the way it was shot.
int quarterTurns(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    double degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    if (std::isnan(degrees))
        return 0;
    long turns = std::lround(degrees / 90.0) % 4;
    return static_cast<int>(turns < 0 ? turns + 4 : turns);
}

std::vector<uint8_t> rotate(std::vector<uint8_t> rgba, int& width, int& height, int turns)
{
    if (turns == 0)
        return rgba;
    const int w = width, h = height;
    const int outWidth = turns % 2 ? h : w;
    const int outHeight = turns % 2 ? w : h;
    std::vector<uint8_t> out(rgba.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int dx = x, dy = y;
            switch (turns) {
            case 1:
                dx = h - 1 - y;
                dy = x;
                break;
            case 2:
                dx = w - 1 - x;
                dy = h - 1 - y;
                break;
            case 3:
                dx = y;
                dy = w - 1 - x;
                break;
            }
            const uint8_t* from = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            uint8_t* to = &out[(static_cast<size_t>(dy) * outWidth + dx) * 4];
            std::copy(from, from + 4, to);
        }
    }
    width = outWidth;
    height = outHeight;
    return out;
}

double seconds(int64_t timestamp, AVRational base)
{
    return static_cast<double>(timestamp) * av_q2d(base);
}

double durationOf(const AVFormatContext* format)
{
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, seconds(stream->duration, stream->time_base));
    }
    return longest;
}

class FFmpegFrameReader : public FrameReader {
public:
    FFmpegFrameReader(std::shared_ptr<const ByteSource> bytes, VideoCodecs::Access access)
        : m_bytes(std::move(bytes))
        , m_container(open(*m_bytes))
    {
        if (!m_container.format || m_container.videoIndex < 0)
            return;
        m_stream = m_container.format->streams[m_container.videoIndex];
        const AVCodec* decoder = avcodec_find_decoder(m_stream->codecpar->codec_id);
        if (!decoder)
            return;
        CodecPtr codec(avcodec_alloc_context3(decoder));
        if (!codec || avcodec_parameters_to_context(codec.get(), m_stream->codecpar) < 0)
            return;
        codec->thread_count = 0;
        codec->thread_type = access == VideoCodecs::Access::InOrder ? FF_THREAD_SLICE : FF_THREAD_SLICE | FF_THREAD_FRAME;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            return;
        m_codec = std::move(codec);
        m_turns = quarterTurns(m_stream);
        m_packet.reset(av_packet_alloc());
        m_shown.reset(av_frame_alloc());
        m_next.reset(av_frame_alloc());
        m_decoded.reset(av_frame_alloc());
        if (!m_packet || !m_shown || !m_next || !m_decoded)
            m_codec.reset();
    }

    RgbaPicture frameAt(double at) override
    {
        if (!m_codec)
            return {};
        const double target = std::isfinite(at) ? std::max(at, 0.0) : 0.0;
        m_seekTarget.reset();
        // Going on from the pictures already decoded is much cheaper than a seek, as long as the
        // target lies ahead and not too far: playback asks for times in order.
        const bool ahead = m_hasShown && target >= m_shownTime && target - m_shownTime < 2.0;
        if (!ahead && !seekKeyFrame(target))
            return {};
        if (!decodeUpTo(target))
            return {};
        return picture();
    }

    std::optional<TimedPicture> nextPicture() override
    {
        if (!m_codec)
            return std::nullopt;
        if (m_seekTarget) {
            const double target = *m_seekTarget;
            m_seekTarget.reset();
            if (!decodeUpTo(target))
                return std::nullopt;
        } else {
            if (!m_hasNext && !decodeNext())
                return std::nullopt;
            promoteNext();
        }
        // Each picture is handed on once: no copy is kept.
        TimedPicture out;
        out.time = m_shownTime;
        out.picture = convert(m_shown.get());
        return out;
    }

    bool seek(double seconds) override
    {
        const double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
        if (!m_codec || !seekKeyFrame(target))
            return false;
        m_seekTarget = target;
        return true;
    }

private:
    double frameTime(const AVFrame* frame) const
    {
        int64_t timestamp = frame->best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE)
            timestamp = frame->pts;
        if (timestamp == AV_NOPTS_VALUE)
            return 0;
        if (m_stream->start_time != AV_NOPTS_VALUE)
            timestamp -= m_stream->start_time;
        return seconds(timestamp, m_stream->time_base);
    }

    bool seekKeyFrame(double target)
    {
        int64_t timestamp = static_cast<int64_t>(target / av_q2d(m_stream->time_base));
        if (m_stream->start_time != AV_NOPTS_VALUE)
            timestamp += m_stream->start_time;
        if (av_seek_frame(m_container.format.get(), m_container.videoIndex, timestamp, AVSEEK_FLAG_BACKWARD) < 0
            && av_seek_frame(m_container.format.get(), m_container.videoIndex, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
            return false;
        avcodec_flush_buffers(m_codec.get());
        m_hasShown = m_hasNext = m_draining = false;
        m_converted = RgbaPicture {};
        return true;
    }

    // Takes the picture decoded next into m_next; false when there is none any more.
    bool decodeNext()
    {
        for (int read = 0; read < maxPacketsPerPicture;) {
            int received = avcodec_receive_frame(m_codec.get(), m_decoded.get());
            if (received == 0) {
                av_frame_unref(m_next.get());
                av_frame_move_ref(m_next.get(), m_decoded.get());
                m_hasNext = true;
                return true;
            }
            if (received != AVERROR(EAGAIN) || m_draining)
                return false;
            int status = av_read_frame(m_container.format.get(), m_packet.get());
            if (status < 0) {
                m_draining = true;
                avcodec_send_packet(m_codec.get(), nullptr);
                continue;
            }
            if (m_packet->stream_index == m_container.videoIndex) {
                ++read;
                // A damaged packet is skipped; a later key frame may still decode.
                avcodec_send_packet(m_codec.get(), m_packet.get());
            }
            av_packet_unref(m_packet.get());
        }
        return false;
    }

    void promoteNext()
    {
        av_frame_unref(m_shown.get());
        av_frame_move_ref(m_shown.get(), m_next.get());
        m_shownTime = frameTime(m_shown.get());
        m_hasShown = true;
        m_hasNext = false;
        m_converted = RgbaPicture {};
    }

    // Leaves in m_shown the last picture that starts at or before `target` (the first picture
    // when the target lies before it).
    bool decodeUpTo(double target)
    {
        // Half a microsecond of slack: a time read off a clock lands on a frame's own start.
        const double limit = target + 5e-7;
        for (;;) {
            if (!m_hasNext && !decodeNext())
                return m_hasShown;
            if (m_hasShown && frameTime(m_next.get()) > limit)
                return true;
            promoteNext();
            if (m_shownTime > limit)
                return true;
        }
    }

    RgbaPicture picture()
    {
        if (m_converted.empty())
            m_converted = convert(m_shown.get());
        return m_converted;
    }

    RgbaPicture convert(const AVFrame* frame)
    {
        int width = frame->width, height = frame->height;
        if (width <= 0 || height <= 0 || frame->format < 0)
            return {};
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), width, height, static_cast<AVPixelFormat>(frame->format),
            width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!m_scaler)
            return {};
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        uint8_t* planes[4] = { rgba.data(), nullptr, nullptr, nullptr };
        int strides[4] = { width * 4, 0, 0, 0 };
        if (sws_scale(m_scaler.get(), frame->data, frame->linesize, 0, height, planes, strides) != height)
            return {};
        RgbaPicture out;
        out.rgba = rotate(std::move(rgba), width, height, m_turns);
        out.width = width;
        out.height = height;
        return out;
    }

    std::shared_ptr<const ByteSource> m_bytes;
    Container m_container;
    AVStream* m_stream = nullptr;
    CodecPtr m_codec;
    PacketPtr m_packet;
    FramePtr m_shown, m_next, m_decoded;
    ScalePtr m_scaler;
    int m_turns = 0;
    bool m_hasShown = false;
    bool m_hasNext = false;
    bool m_draining = false;
    double m_shownTime = 0;
    RgbaPicture m_converted;
    // Set by seek(): the next picture is the one shown at this time.
    std::optional<double> m_seekTarget;
};

class FFmpegVideoCodecs : public VideoCodecs {
public:
    FFmpegVideoCodecs() { av_log_set_level(AV_LOG_QUIET); }

    VideoProbe probe(const ByteSource& bytes) override
    {
        VideoProbe result;
        Container c = open(bytes);
        result.opened = c.format != nullptr;
        if (c.format)
            result.duration = durationOf(c.format.get());
        if (!c.format || c.videoIndex < 0) {
            result.error = c.error;
            return result;
        }
        const AVStream* video = c.format->streams[c.videoIndex];
        const AVCodecParameters* parameters = video->codecpar;
        result.isVideo = avcodec_find_decoder(parameters->codec_id) != nullptr && parameters->width > 0
            && parameters->height > 0;
        if (!result.isVideo)
            result.error = "no decoder for the video stream";
        result.duration = durationOf(c.format.get());
        result.quarterTurns = quarterTurns(video);
        result.width = result.quarterTurns % 2 ? parameters->height : parameters->width;
        result.height = result.quarterTurns % 2 ? parameters->width : parameters->height;
        for (unsigned i = 0; i < c.format->nb_streams; ++i) {
            AVStream* stream = c.format->streams[i];
            const AVMediaType type = stream->codecpar->codec_type;
            if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
                continue;
            if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
                continue;
            const int count = avformat_index_get_entries_count(stream);
            std::vector<PacketEnd> ends;
            ends.reserve(static_cast<size_t>(std::max(count, 0)));
            const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            for (int e = 0; e < count; ++e) {
                const AVIndexEntry* entry = avformat_index_get_entry(stream, e);
                if (!entry || entry->timestamp == AV_NOPTS_VALUE)
                    continue;
                ends.push_back({ seconds(entry->timestamp - start, stream->time_base), entry->pos + entry->size });
            }
            std::stable_sort(ends.begin(), ends.end(), [](const PacketEnd& a, const PacketEnd& b) { return a.time < b.time; });
            if (!ends.empty())
                result.streams.push_back(std::move(ends));
        }
        return result;
    }

    std::unique_ptr<FrameReader> openFrames(std::shared_ptr<const ByteSource> bytes, Access access = Access::Random) override
    {
        if (!bytes)
            return nullptr;
        return std::make_unique<FFmpegFrameReader>(std::move(bytes), access);
    }
};

}

}

extern "C" __attribute__((visibility("default"))) void* vardly_media_video_codecs()
{
    static media::FFmpegVideoCodecs codecs;
    return static_cast<media::VideoCodecs*>(&codecs);
}
