#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <string>

namespace media {

// Owning handles of FFmpeg objects and the one way this layer opens a local media file. Only the
// media classes include this.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleFreer {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFreer>;

class MediaInput {
public:
    // Opens a local file and reads its stream information. Only the "file" protocol is allowed:
    // a picked or exported video never needs the network, and a name must not be able to make
    // the demuxer open sockets or other protocols. nullptr when it cannot be read as media.
    static FormatPtr openLocal(const std::string& path);

    // The stream that carries the moving picture (never a cover picture), or -1.
    static int videoStreamIndex(AVFormatContext* context);

    // A decoder opened for the stream's codec, or nullptr when there is none on this machine.
    static CodecPtr openDecoder(const AVStream* stream);

    // FFmpeg's words for a negative status, for the error a caller reports.
    static std::string describe(int status);
};

}
