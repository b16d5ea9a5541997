#include "support/TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstdio>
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
        // Each picture lasts one frame, the last one too, so a file of n frames at f per second
        // is n / f seconds long.
        if (packet->duration <= 0 && codec->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}

bool encodeTone(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, double seconds);

bool encode(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, int frames, double rotationDegrees,
    AVCodecContext* audio, AVStream* audioStream)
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
    if (ok && audio)
        ok = encodeTone(format, audio, audioStream, static_cast<double>(frames) * codec->time_base.num / codec->time_base.den);
    if (ok)
        ok = av_write_trailer(format) == 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    return ok;
}


// Writes `seconds` of a tone into the sound stream, interleaved by the muxer.
bool encodeTone(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, double seconds)
{
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = frame && packet;
    const int total = static_cast<int>(seconds * codec->sample_rate);
    for (int done = 0; ok && done < total;) {
        const int count = std::min(codec->frame_size, total - done);
        av_frame_unref(frame);
        frame->nb_samples = count;
        frame->format = codec->sample_fmt;
        frame->sample_rate = codec->sample_rate;
        ok = av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) >= 0 && av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < count; ++i)
            samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440 * (done + i) / codec->sample_rate));
        frame->pts = done;
        done += count;
        ok = avcodec_send_frame(codec, frame) >= 0 && drain(codec, format, stream, packet);
    }
    if (ok)
        ok = avcodec_send_frame(codec, nullptr) >= 0 && drain(codec, format, stream, packet);
    av_packet_free(&packet);
    av_frame_free(&frame);
    return ok;
}

// A video stream of `encoder` in `format` with its encoder opened; nullptr on failure.
AVCodecContext* openVideo(AVFormatContext* format, const AVCodec* encoder, AVStream*& stream, int width, int height,
    int fps, int keyFrameInterval, int64_t bitRate, AVDictionary** options = nullptr)
{
    stream = encoder ? avformat_new_stream(format, nullptr) : nullptr;
    AVCodecContext* codec = stream ? avcodec_alloc_context3(encoder) : nullptr;
    if (!codec)
        return nullptr;
    codec->width = width;
    codec->height = height;
    codec->time_base = { 1, fps };
    codec->framerate = { fps, 1 };
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = keyFrameInterval;
    codec->bit_rate = bitRate;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, options) < 0 || avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
        avcodec_free_context(&codec);
        return nullptr;
    }
    stream->time_base = codec->time_base;
    return codec;
}

bool writeFile(const std::string& path, int width, int height, int frames, int fps, double rotationDegrees,
    bool sound)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0 || !format)
        return false;
    AVStream* stream = nullptr;
    AVCodecContext* codec = openVideo(format, avcodec_find_encoder(AV_CODEC_ID_MPEG4), stream, width, height, fps, fps, 400000);
    bool ok = codec != nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* audioStream = nullptr;
    if (ok && sound) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        audioStream = aac ? avformat_new_stream(format, nullptr) : nullptr;
        audio = audioStream ? avcodec_alloc_context3(aac) : nullptr;
        ok = audio != nullptr;
        if (ok) {
            av_channel_layout_default(&audio->ch_layout, 1);
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = 22050;
            audio->bit_rate = 48000;
            audio->time_base = { 1, 22050 };
            audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = avcodec_open2(audio, aac, nullptr) >= 0
                && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
            audioStream->time_base = audio->time_base;
        }
    }
    if (ok)
        ok = encode(format, codec, stream, frames, rotationDegrees, audio, audioStream);
    avcodec_free_context(&audio);
    avcodec_free_context(&codec);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

}

bool writeMoving(const std::string& path, int width, int height, int frames, int fps, int keyFrameInterval, bool indexFirst)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0 || !format)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "bf", "0", 0);
    AVStream* stream = nullptr;
    AVCodecContext* codec = openVideo(format, encoder, stream, width, height, fps, keyFrameInterval, 2000000, &options);
    av_dict_free(&options);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = codec && frame && packet;
    AVDictionary* muxing = nullptr;
    if (indexFirst)
        av_dict_set(&muxing, "movflags", "faststart", 0);
    ok = ok && avio_open(&format->pb, format->url, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, &muxing) >= 0;
    av_dict_free(&muxing);
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok)
            break;
        // A gradient sliding sideways over a pattern, and a bright bar that counts the frames.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(((x + i * 6) ^ (y / 4)) & 0xFF);
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(128 + ((x + i) % 64));
                frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(128 + ((y - i) % 64));
            }
        for (int y = height - (i * 4) % height; y < height; ++y)
            for (int x = 0; x < width / 8; ++x)
                frame->data[0][y * frame->linesize[0] + x] = 235;
        frame->pts = i;
        ok = avcodec_send_frame(codec, frame) >= 0 && drain(codec, format, stream, packet);
    }
    if (ok)
        ok = avcodec_send_frame(codec, nullptr) >= 0 && drain(codec, format, stream, packet);
    if (ok)
        ok = av_write_trailer(format) == 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

bool write(const std::string& path, int width, int height, int frames, int fps, double rotationDegrees)
{
    return writeFile(path, width, height, frames, fps, rotationDegrees, false);
}

bool writeWithSound(const std::string& path, int width, int height, int frames, int fps)
{
    return writeFile(path, width, height, frames, fps, 0, true);
}

}

namespace testvideo {

Probe probe(const std::string& path)
{
    Probe result;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return result;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return result;
    }
    result.opened = true;
    result.container = format->iformat->name;
    if (const AVDictionaryEntry* brand = av_dict_get(format->metadata, "major_brand", nullptr, 0))
        result.majorBrand = brand->value;
    if (format->duration != AV_NOPTS_VALUE)
        result.duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && result.videoCodec.empty()) {
            result.videoCodec = avcodec_get_name(par->codec_id);
            result.width = par->width;
            result.height = par->height;
            size_t size = 0;
            if (const uint8_t* m = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size); m && size >= 36)
                result.rotation = av_display_rotation_get(reinterpret_cast<const int32_t*>(m));
            const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
            AVCodecContext* codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
            if (codec && avcodec_parameters_to_context(codec, par) >= 0 && avcodec_open2(codec, decoder, nullptr) >= 0) {
                AVPacket* packet = av_packet_alloc();
                AVFrame* frame = av_frame_alloc();
                while (!result.firstPictureDecodes && av_read_frame(format, packet) >= 0) {
                    if (packet->stream_index == static_cast<int>(i) && avcodec_send_packet(codec, packet) >= 0)
                        result.firstPictureDecodes = avcodec_receive_frame(codec, frame) == 0;
                    av_packet_unref(packet);
                }
                if (!result.firstPictureDecodes && avcodec_send_packet(codec, nullptr) >= 0)
                    result.firstPictureDecodes = avcodec_receive_frame(codec, frame) == 0;
                av_frame_free(&frame);
                av_packet_free(&packet);
            }
            avcodec_free_context(&codec);
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && result.audioCodec.empty()) {
            result.audioCodec = avcodec_get_name(par->codec_id);
        }
    }
    avformat_close_input(&format);

    // Top-level boxes: size (32 bits), type (4 characters).
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        long offset = 0;
        unsigned char header[8];
        while (std::fseek(file, offset, SEEK_SET) == 0 && std::fread(header, 1, 8, file) == 8) {
            uint32_t size = (uint32_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
            std::string type(reinterpret_cast<char*>(header + 4), 4);
            if (type == "moov") {
                result.indexFirst = true;
                break;
            }
            if (type == "mdat" || size < 8)
                break;
            offset += size;
        }
        std::fclose(file);
    }
    return result;
}

}
