/*
 * Opens a local media file and pulls out what a transcode needs: the format context with stream
 * information read, the index of the moving-picture stream, and an opened decoder for a chosen
 * stream. Each helper reports failure as nullptr or -1 instead of throwing. openLocal must succeed
 * before the other helpers can be given its context or streams. describe turns a negative FFmpeg
 * status into text for error messages.
 */
#include "platform/media/ffmpeg/MediaInput.h"

namespace media {

FormatPtr MediaInput::openLocal(const std::string& path)
{
    if (path.empty())
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int status = avformat_open_input(&raw, path.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0)
        return nullptr;
    FormatPtr context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0)
        return nullptr;
    return context;
}

int MediaInput::videoStreamIndex(AVFormatContext* context)
{
    // FFmpeg's preferred video stream is taken only if it is not an attached cover picture.
    // Otherwise the first stream, in index order, that is real video wins.
    int best = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    auto usable = [&](int index) {
        const AVStream* stream = context->streams[index];
        return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
    };
    if (best >= 0 && usable(best))
        return best;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (usable(static_cast<int>(i)))
            return static_cast<int>(i);
    }
    return -1;
}

CodecPtr MediaInput::openDecoder(const AVStream* stream)
{
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    CodecPtr codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return nullptr;
    // Tells the decoder the time base its packets' timestamps are counted in.
    codec->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return nullptr;
    return codec;
}

std::string MediaInput::describe(int status)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

}
