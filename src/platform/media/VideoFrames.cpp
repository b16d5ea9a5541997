#include "platform/media/VideoFrames.h"

#include "platform/media/MediaInput.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

#include <cmath>
#include <vector>

namespace media {

namespace {

// A first frame needs only the first few packets; a file that gives none within this many is
// treated as having no readable picture rather than read to its end.
constexpr int maxPacketsForFirstFrame = 4096;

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

std::vector<uint8_t> rotate(const std::vector<uint8_t>& rgba, int& width, int& height, int turns)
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

std::shared_ptr<ui::Image> imageFromFrame(const AVFrame* frame, int turns)
{
    int width = frame->width, height = frame->height;
    if (width <= 0 || height <= 0 || frame->format < 0)
        return nullptr;
    ScalePtr scaler(sws_getContext(width, height, static_cast<AVPixelFormat>(frame->format), width, height,
        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler)
        return nullptr;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    uint8_t* planes[4] = { rgba.data(), nullptr, nullptr, nullptr };
    int strides[4] = { width * 4, 0, 0, 0 };
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, height, planes, strides) != height)
        return nullptr;
    return ui::Image::fromRGBA(width, height, rotate(rgba, width, height, turns));
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}

std::string VideoFrames::localPath(const std::string& pathOrUrl)
{
    static const std::string scheme = "file://";
    if (pathOrUrl.compare(0, scheme.size(), scheme) == 0) {
        std::string rest = pathOrUrl.substr(scheme.size());
        // "file://localhost/path" and "file:///path" both name /path.
        if (rest.compare(0, 9, "localhost") == 0)
            rest.erase(0, 9);
        if (rest.empty() || rest[0] != '/')
            return "";
        std::string path;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
                path += static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
                i += 2;
            } else {
                path += rest[i];
            }
        }
        return path;
    }
    // Any other "scheme:" prefix is a URL we do not open.
    size_t colon = pathOrUrl.find(':');
    size_t slash = pathOrUrl.find('/');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash))
        return "";
    return pathOrUrl;
}

std::shared_ptr<ui::Image> VideoFrames::firstFrame(const std::string& path)
{
    FormatPtr format = MediaInput::openLocal(localPath(path));
    if (!format)
        return nullptr;
    int index = MediaInput::videoStreamIndex(format.get());
    if (index < 0)
        return nullptr;
    AVStream* stream = format->streams[index];
    CodecPtr codec = MediaInput::openDecoder(stream);
    if (!codec)
        return nullptr;

    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        return nullptr;
    const int turns = quarterTurns(stream);
    bool draining = false;
    for (int read = 0; read < maxPacketsForFirstFrame;) {
        if (!draining) {
            int status = av_read_frame(format.get(), packet.get());
            if (status < 0) {
                draining = true;
                avcodec_send_packet(codec.get(), nullptr);
            } else {
                bool ours = packet->stream_index == index;
                if (ours) {
                    ++read;
                    // A damaged packet is skipped; a later key frame may still decode.
                    avcodec_send_packet(codec.get(), packet.get());
                }
                av_packet_unref(packet.get());
                if (!ours)
                    continue;
            }
        }
        int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0)
            return imageFromFrame(frame.get(), turns);
        if (draining || received != AVERROR(EAGAIN))
            return nullptr;
    }
    return nullptr;
}

double VideoFrames::duration(const std::string& pathOrUrl)
{
    FormatPtr format = MediaInput::openLocal(localPath(pathOrUrl));
    if (!format)
        return -1;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            longest = std::max(longest, static_cast<double>(stream->duration) * av_q2d(stream->time_base));
    }
    return longest;
}

}
