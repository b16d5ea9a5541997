#include "TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace testvideo {

namespace {

bool drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet)
{
    for (;;) {
        int status = avcodec_receive_packet(codec, packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

bool encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, int frames, double rotationDegrees)
{
    if (rotationDegrees != 0) {
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        if (!matrix)
            return false;
        av_display_rotation_set(matrix, rotationDegrees);
    }
    if (avio_open(&format->pb, format->url, AVIO_FLAG_WRITE) < 0)
        return false;
    if (avformat_write_header(format, nullptr) < 0)
        return false;

    const int w = codec->width, h = codec->height;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            bool left = x < w / 2;
            p[0] = left ? 255 : 0;
            p[1] = 0;
            p[2] = left ? 0 : 255;
            p[3] = 255;
        }
    }
    SwsContext* scaler = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
        nullptr, nullptr);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = scaler && frame && packet;
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = w;
        frame->height = h;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    const uint8_t* source[1] = { rgba.data() };
    int sourceStride[1] = { w * 4 };
    for (int i = 0; ok && i < frames; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok)
            break;
        sws_scale(scaler, source, sourceStride, 0, h, frame->data, frame->linesize);
        frame->pts = i;
        ok = avcodec_send_frame(codec, frame) >= 0 && drain(codec, format, stream, packet);
    }
    if (ok)
        ok = avcodec_send_frame(codec, nullptr) >= 0 && drain(codec, format, stream, packet);
    if (ok)
        ok = av_write_trailer(format) == 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    return ok;
}

}

bool write(const std::string& path, int width, int height, int frames, int fps, double rotationDegrees)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0 || !format)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = encoder ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
    bool ok = codec != nullptr;
    if (ok) {
        codec->width = width;
        codec->height = height;
        codec->time_base = { 1, fps };
        codec->framerate = { fps, 1 };
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->gop_size = fps;
        codec->bit_rate = 400000;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    }
    if (ok) {
        stream->time_base = codec->time_base;
        ok = encode(format, codec, stream, frames, rotationDegrees);
    }
    avcodec_free_context(&codec);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

}
