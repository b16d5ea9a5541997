/*
 * Converts one source video into a new MPEG-4 file. The picture is scaled to fit the job's limits
 * and re-encoded with the first listed encoder that opens, and decodable sound is resampled to
 * AAC. run calls the stages in a fixed order (input, video encoder, audio, output, reading every
 * packet, then flushing and the index) and stops at the first that returns false. fail keeps only
 * the first error. Pictures are timed in 1/600 ticks and sound in samples, both shifted so the
 * source's start becomes zero. On failure or cancel the output is removed only while its name
 * still names the file this run created.
 */
#include "platform/media/ffmpeg/Transcoder.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace {

// The picture's time base: ticks fine enough for any frame rate a phone records.
constexpr AVRational videoTimeBase { 1, 600 };
// Every output sound stream runs at this rate whatever the source's; the resampler converts, and
// the AAC time base of 1/44100 makes sound timestamps plain sample counts.
constexpr int audioSampleRate = 44100;

}

// The packet and frame allocated here are checked by run before any stage runs.
Transcoder::Transcoder(TranscodeJob job, const std::atomic<bool>& cancelled)
    : m_job(std::move(job))
    , m_cancelled(cancelled)
    , m_packet(av_packet_alloc())
    , m_frame(av_frame_alloc())
{
    // The encoders' statistics and banners are not the app's output; errors still show.
    static std::once_flag quiet;
    // The level is changed once per process and only lowered, so a level already at or below
    // errors is left as it is.
    std::call_once(quiet, [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
    });
}

// Frees the resampler, the sample queue and the output context, closing the output's I/O first if
// it is still open, then the descriptor.
Transcoder::~Transcoder()
{
    swr_free(&m_resampler);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    if (m_output) {
        if (m_output->pb)
            avio_closep(&m_output->pb);
        avformat_free_context(m_output);
    }
    if (m_outputFile >= 0)
        ::close(m_outputFile);
}

// Keeps only the first reason, so errors caused by an earlier one cannot replace it; returns false
// so a stage can end with return fail(...).
bool Transcoder::fail(const std::string& why)
{
    if (m_error.empty())
        m_error = why;
    return false;
}

Transcoder::Outcome Transcoder::run()
{
    // The short-circuit order matters: each stage uses what the earlier ones set up, e.g. the
    // output streams copy the encoders' parameters and packets need the header written.
    bool ok = m_packet && m_frame && openInput() && openVideoEncoder() && openAudio() && openOutput() && readAll()
        && finish();
    if (ok)
        return Outcome::Completed;
    // The output's I/O is closed before the file is removed, so the muxer holds nothing open on
    // it.
    if (m_output && m_output->pb)
        avio_closep(&m_output->pb);
    // Only while the name is still that of the file this export made: whatever has come to stand
    // there since is not ours.
    struct stat made {};
    struct stat named {};
    // Compares device and inode of the descriptor this run created with what the path names now;
    // lstat does not follow a link, so a link put there does not match.
    if (m_outputOpened && ::fstat(m_outputFile, &made) == 0 && ::lstat(m_job.outputPath.c_str(), &named) == 0
        && made.st_dev == named.st_dev && made.st_ino == named.st_ino)
        ::unlink(m_job.outputPath.c_str());
    // A stop while the flag is set reports Cancelled, even when a stage's own error came first.
    return m_cancelled.load() ? Outcome::Cancelled : Outcome::Failed;
}

bool Transcoder::openInput()
{
    m_input = MediaInput::openLocal(m_job.sourcePath);
    if (!m_input)
        return fail("the source cannot be read as media");
    // The container's start, in AV_TIME_BASE units, is later subtracted from both streams; an
    // unknown start counts as 0.
    m_inputStart = m_input->start_time == AV_NOPTS_VALUE ? 0 : m_input->start_time;
    m_videoIndex = MediaInput::videoStreamIndex(m_input.get());
    if (m_videoIndex < 0)
        return fail("the source has no video stream");
    m_videoDecoder = MediaInput::openDecoder(m_input->streams[m_videoIndex]);
    if (!m_videoDecoder)
        return fail("no decoder for the source's video");
    return true;
}

bool Transcoder::openVideoEncoder()
{
    const AVStream* stream = m_input->streams[m_videoIndex];
    const int width = m_videoDecoder->width, height = m_videoDecoder->height;
    if (width <= 0 || height <= 0)
        return fail("the source's picture has no size");
    // The limits follow the orientation and scale is capped at 1, so a picture is never enlarged.
    // Example: a 1000x750 source with both limits 500 gives scale 0.5, so 500x375, and 375 rounds
    // down to the even 374; sizes stay even, at least 2, as 4:2:0 chroma needs.
    const bool landscape = width >= height;
    const double limitW = landscape ? m_job.maxLongSide : m_job.maxShortSide;
    const double limitH = landscape ? m_job.maxShortSide : m_job.maxLongSide;
    const double scale = std::min({ 1.0, limitW / width, limitH / height });
    const int outWidth = std::max(2, static_cast<int>(width * scale) / 2 * 2);
    const int outHeight = std::max(2, static_cast<int>(height * scale) / 2 * 2);

    AVRational rate = av_guess_frame_rate(m_input.get(), const_cast<AVStream*>(stream), nullptr);
    // An unknown rate, or one above 240 fps, is taken as 30 fps; the rate sets the keyframe
    // spacing and the last picture's duration.
    if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 240)
        rate = { 30, 1 };

    for (const auto& name : m_job.videoEncoders) {
        const AVCodec* encoder = avcodec_find_encoder_by_name(name.c_str());
        if (!encoder || encoder->type != AVMEDIA_TYPE_VIDEO)
            continue;
        CodecPtr codec(avcodec_alloc_context3(encoder));
        if (!codec)
            continue;
        codec->width = outWidth;
        codec->height = outHeight;
        codec->sample_aspect_ratio = m_videoDecoder->sample_aspect_ratio;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = videoTimeBase;
        codec->framerate = rate;
        // A keyframe about every two seconds: at 30 fps, every 60 frames.
        codec->gop_size = std::max(1, static_cast<int>(av_q2d(rate) * 2));
        codec->thread_count = 2;
        // MP4 keeps codec headers in the stream description, so the encoder must produce them
        // globally rather than in the stream.
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (encoder->id == AV_CODEC_ID_H264) {
            av_dict_set(&options, "preset", "fast", 0);
            av_dict_set_int(&options, "crf", m_job.h264Quality, 0);
        } else {
            // Any other encoder gets a fixed quantizer from mpeg4Quality, converted to FFmpeg's
            // lambda units.
            codec->flags |= AV_CODEC_FLAG_QSCALE;
            codec->global_quality = FF_QP2LAMBDA * m_job.mpeg4Quality;
        }
        int status = avcodec_open2(codec.get(), encoder, &options);
        av_dict_free(&options);
        // An encoder that is missing, not video, or refuses these settings is skipped; the list's
        // order is the order of preference.
        if (status < 0)
            continue;
        m_videoEncoder = std::move(codec);
        m_encoderName = name;
        break;
    }
    if (!m_videoEncoder)
        return fail("no usable video encoder on this machine");

    // One destination frame at the output size; each decoded picture is scaled into it before
    // encoding.
    m_scaled.reset(av_frame_alloc());
    if (!m_scaled)
        return fail("out of memory");
    m_scaled->format = AV_PIX_FMT_YUV420P;
    m_scaled->width = outWidth;
    m_scaled->height = outHeight;
    if (av_frame_get_buffer(m_scaled.get(), 0) < 0)
        return fail("out of memory");
    return true;
}

bool Transcoder::openAudio()
{
    // Prefers sound related to the chosen video stream. With no sound stream or no decoder for it,
    // the export goes on silent and m_audioIndex is not set here.
    int index = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
    if (index < 0)
        return true;
    // Sound this machine cannot decode is left out rather than failing the picture.
    m_audioDecoder = MediaInput::openDecoder(m_input->streams[index]);
    if (!m_audioDecoder)
        return true;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!encoder)
        return fail("no AAC encoder on this machine");
    CodecPtr codec(avcodec_alloc_context3(encoder));
    if (!codec)
        return fail("out of memory");
    // Mono stays mono and more channels are mixed down to stereo; a 6-channel source gives 2, and
    // a count of 0 gives 1.
    const int channels = std::clamp(m_audioDecoder->ch_layout.nb_channels, 1, 2);
    av_channel_layout_default(&codec->ch_layout, channels);
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = audioSampleRate;
    // The bit rate grows with channels: a per-channel rate of 64000 in stereo gives 128000.
    codec->bit_rate = static_cast<int64_t>(m_job.audioBitRatePerChannel) * channels;
    codec->time_base = { 1, audioSampleRate };
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int status = avcodec_open2(codec.get(), encoder, nullptr); status < 0)
        return fail("the AAC encoder did not open: " + MediaInput::describe(status));
    // The queue sits between resampler output of any length and the encoder's fixed frame size; it
    // grows as it is written.
    m_fifo = av_audio_fifo_alloc(codec->sample_fmt, channels, std::max(codec->frame_size, 1024));
    if (!m_fifo)
        return fail("out of memory");
    m_audioEncoder = std::move(codec);
    m_audioIndex = index;
    return true;
}

bool Transcoder::openOutput()
{
    // A new file, made here: never one that stood under the name, nor what a link there names. The
    // muxer opens it by its descriptor, to write it and, to move the index to the front, to read it.
    m_outputFile = ::open(m_job.outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_outputFile < 0)
        return fail(errno == EEXIST ? std::string("the output file exists already")
                                    : "the output file cannot be made: " + std::string(std::strerror(errno)));
    // From here on, run may remove the file if the export does not complete.
    m_outputOpened = true;
    // The muxer reaches the file through this descriptor's /proc path, so the output name is not
    // looked up again.
    const std::string url = "file:/proc/self/fd/" + std::to_string(m_outputFile);
    if (avformat_alloc_output_context2(&m_output, nullptr, "mp4", url.c_str()) < 0 || !m_output)
        return fail("the MPEG-4 muxer is missing");
    m_output->protocol_whitelist = av_strdup("file");

    m_videoOut = avformat_new_stream(m_output, nullptr);
    if (!m_videoOut || avcodec_parameters_from_context(m_videoOut->codecpar, m_videoEncoder.get()) < 0)
        return fail("the video stream could not be set up");
    m_videoOut->time_base = m_videoEncoder->time_base;
    m_videoOut->sample_aspect_ratio = m_videoEncoder->sample_aspect_ratio;
    size_t size = 0;
    const AVStream* source = m_input->streams[m_videoIndex];
    // Copies the source's display matrix, so a rotated phone recording still plays upright.
    if (const uint8_t* matrix = av_stream_get_side_data(source, AV_PKT_DATA_DISPLAYMATRIX, &size)) {
        uint8_t* copy = av_stream_new_side_data(m_videoOut, AV_PKT_DATA_DISPLAYMATRIX, size);
        if (!copy)
            return fail("out of memory");
        std::copy(matrix, matrix + size, copy);
    }
    if (m_audioEncoder) {
        m_audioOut = avformat_new_stream(m_output, nullptr);
        if (!m_audioOut || avcodec_parameters_from_context(m_audioOut->codecpar, m_audioEncoder.get()) < 0)
            return fail("the sound stream could not be set up");
        m_audioOut->time_base = m_audioEncoder->time_base;
    }

    AVDictionary* whitelist = nullptr;
    av_dict_set(&whitelist, "protocol_whitelist", "file", 0);
    int status = avio_open2(&m_output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &whitelist);
    av_dict_free(&whitelist);
    if (status < 0)
        return fail("the output file cannot be written: " + MediaInput::describe(status));
    AVDictionary* options = nullptr;
    // With faststart the muxer moves the index to the front of the file once the trailer is
    // written.
    if (m_job.fastStart)
        av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(m_output, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail("the MPEG-4 header could not be written: " + MediaInput::describe(status));
    return true;
}

bool Transcoder::readAll()
{
    for (;;) {
        // Checked once per packet, so a cancel takes effect between packets.
        if (m_cancelled.load())
            return fail("cancelled");
        int status = av_read_frame(m_input.get(), m_packet.get());
        if (status == AVERROR_EOF)
            break;
        if (status < 0)
            return fail("the source could not be read: " + MediaInput::describe(status));
        bool ok = true;
        // Packets of any other stream are dropped.
        if (m_packet->stream_index == m_videoIndex)
            ok = decodeVideo(m_packet.get());
        else if (m_packet->stream_index == m_audioIndex)
            ok = decodeAudio(m_packet.get());
        // Releases the packet's data so none leaks and each read starts from a blank packet.
        av_packet_unref(m_packet.get());
        if (!ok)
            return false;
    }
    // A null packet puts each decoder into draining, so frames it still holds come out: video
    // first, then sound.
    return decodeVideo(nullptr) && (m_audioIndex < 0 || decodeAudio(nullptr));
}

bool Transcoder::decodeVideo(const AVPacket* packet)
{
    // A damaged packet is skipped; the pictures around it still go through.
    if (avcodec_send_packet(m_videoDecoder.get(), packet) < 0 && packet)
        return true;
    for (;;) {
        int status = avcodec_receive_frame(m_videoDecoder.get(), m_frame.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return true;
        bool ok = encodeVideo(m_frame.get());
        av_frame_unref(m_frame.get());
        if (!ok)
            return false;
    }
}

bool Transcoder::encodeVideo(const AVFrame* decoded)
{
    const AVRational inBase = m_input->streams[m_videoIndex]->time_base;
    int64_t pts;
    // A picture without a timestamp goes one tick after the last, or at 0 if it is the first.
    if (decoded->best_effort_timestamp == AV_NOPTS_VALUE) {
        pts = m_anyVideoPts ? m_lastVideoPts + 1 : 0;
    } else {
        // Example: time base 1/90000, timestamp 90000 and start 0 give 600 ticks, one second in.
        pts = av_rescale_q(decoded->best_effort_timestamp, inBase, videoTimeBase)
            - av_rescale_q(m_inputStart, AVRational { 1, AV_TIME_BASE }, videoTimeBase);
        pts = std::max<int64_t>(pts, 0);
    }
    // Two pictures on one tick (or one stepping back) would break the encoder's timing.
    if (m_anyVideoPts && pts <= m_lastVideoPts)
        return true;

    // sws_getCachedContext keeps the previous scaler while the input size and format stay the
    // same, otherwise frees it and builds another; release and reset keep ownership in m_scaler
    // throughout.
    SwsContext* scaler = sws_getCachedContext(m_scaler.release(), decoded->width, decoded->height,
        static_cast<AVPixelFormat>(decoded->format), m_scaled->width, m_scaled->height, AV_PIX_FMT_YUV420P,
        SWS_BICUBIC, nullptr, nullptr, nullptr);
    m_scaler.reset(scaler);
    if (!scaler)
        return fail("the picture could not be scaled");
    // The encoder may still hold the previous picture's buffers; making the frame writable gives
    // it its own before they are overwritten.
    if (av_frame_make_writable(m_scaled.get()) < 0)
        return fail("out of memory");
    sws_scale(scaler, decoded->data, decoded->linesize, 0, decoded->height, m_scaled->data, m_scaled->linesize);
    m_scaled->pts = pts;
    m_lastVideoPts = pts;
    m_anyVideoPts = true;
    // Counted so finish can refuse a source none of whose pictures decoded.
    ++m_videoFrames;
    return drain(m_videoEncoder.get(), m_videoOut, m_scaled.get());
}

bool Transcoder::decodeAudio(const AVPacket* packet)
{
    // Same rule as for video: a damaged packet is skipped, a flush is not.
    if (avcodec_send_packet(m_audioDecoder.get(), packet) < 0 && packet)
        return true;
    for (;;) {
        int status = avcodec_receive_frame(m_audioDecoder.get(), m_frame.get());
        // A decoder error ends this batch of frames without failing the export.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF || status < 0)
            break;
        bool ok = pushAudio(m_frame.get());
        av_frame_unref(m_frame.get());
        if (!ok)
            return false;
    }
    if (packet)
        return true;
    // End of the sound: what the resampler holds back, then the last short frame.
    return pushAudio(nullptr) && encodeAudioFromFifo(true);
}

bool Transcoder::pushAudio(const AVFrame* decoded)
{
    AVCodecContext* encoder = m_audioEncoder.get();
    // The resampler is built once, from the first decoded frame, which also fixes the sound's
    // start time.
    if (decoded && !m_resampler) {
        AVChannelLayout layout {};
        // A missing or invalid input layout becomes the default layout for its channel count, at
        // least one.
        if (decoded->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&decoded->ch_layout) == 0)
            av_channel_layout_default(&layout, std::max(decoded->ch_layout.nb_channels, 1));
        else
            av_channel_layout_copy(&layout, &decoded->ch_layout);
        int status = swr_alloc_set_opts2(&m_resampler, &encoder->ch_layout, encoder->sample_fmt, encoder->sample_rate,
            &layout, static_cast<AVSampleFormat>(decoded->format), decoded->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        if (status < 0 || swr_init(m_resampler) < 0)
            return fail("the sound could not be resampled");
        if (decoded->best_effort_timestamp != AV_NOPTS_VALUE) {
            const AVRational inBase = m_input->streams[m_audioIndex]->time_base;
            // Example: first sound at 0.5 s with a start of 0 gives 22050 samples.
            int64_t start = av_rescale_q(decoded->best_effort_timestamp, inBase, encoder->time_base)
                - av_rescale_q(m_inputStart, AVRational { 1, AV_TIME_BASE }, encoder->time_base);
            m_audioPts = std::max<int64_t>(start, 0);
        }
        m_audioStarted = true;
    }
    // A flush before any sound was decoded finds no resampler and has nothing to do.
    if (!m_resampler)
        return true;
    const int channels = encoder->ch_layout.nb_channels;
    // An upper bound on the samples the resampler can return for this input plus what it still
    // holds.
    int room = swr_get_out_samples(m_resampler, decoded ? decoded->nb_samples : 0);
    if (room <= 0)
        return encodeAudioFromFifo(false);
    uint8_t** buffer = nullptr;
    if (av_samples_alloc_array_and_samples(&buffer, nullptr, channels, room, encoder->sample_fmt, 0) < 0)
        return fail("out of memory");
    int got = swr_convert(m_resampler, buffer, room,
        decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr, decoded ? decoded->nb_samples : 0);
    bool ok = got >= 0;
    if (ok && got > 0)
        ok = av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(buffer), got) == got;
    // The sample block is freed before the pointer array that holds it.
    av_freep(&buffer[0]);
    av_freep(&buffer);
    if (!ok)
        return fail("the sound could not be resampled");
    return encodeAudioFromFifo(false);
}

bool Transcoder::encodeAudioFromFifo(bool flushing)
{
    AVCodecContext* encoder = m_audioEncoder.get();
    // An encoder that takes frames of any size reports 0; 1024-sample frames are used then.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    // Example: with frames of 1024 and 2500 samples queued, two full frames go out and 452 wait;
    // when flushing, those 452 go out as one last short frame.
    while (av_audio_fifo_size(m_fifo) >= frameSize || (flushing && av_audio_fifo_size(m_fifo) > 0)) {
        const int count = std::min(av_audio_fifo_size(m_fifo), frameSize);
        FramePtr frame(av_frame_alloc());
        if (!frame)
            return fail("out of memory");
        frame->nb_samples = count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = encoder->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return fail("out of memory");
        if (av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(frame->data), count) != count)
            return fail("the sound could not be buffered");
        // Each frame follows the previous one by exactly its sample count, so sound timing comes
        // from m_audioPts rather than from the source's frames.
        frame->pts = m_audioPts;
        m_audioPts += count;
        if (!drain(encoder, m_audioOut, frame.get()))
            return false;
    }
    return true;
}

bool Transcoder::drain(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame)
{
    // A null frame starts draining; EOF from the send means the encoder was already drained, which
    // is not an error.
    int status = avcodec_send_frame(encoder, frame);
    if (status < 0 && status != AVERROR_EOF)
        return fail("the encoder refused a frame: " + MediaInput::describe(status));
    PacketPtr packet(av_packet_alloc());
    if (!packet)
        return fail("out of memory");
    for (;;) {
        status = avcodec_receive_packet(encoder, packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return fail("the encoder failed: " + MediaInput::describe(status));
        // A picture lasts until the next; the last one for one frame's time, so the file is as
        // long as its source.
        if (packet->duration <= 0 && encoder->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = av_rescale_q(1, av_inv_q(encoder->framerate), encoder->time_base);
        // The muxer may have changed the stream's time base when it wrote the header, so
        // timestamps are converted from the encoder's.
        av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The write takes over the packet's data and leaves the packet blank for the next receive.
        status = av_interleaved_write_frame(m_output, packet.get());
        if (status < 0)
            return fail("the output could not be written: " + MediaInput::describe(status));
    }
}

bool Transcoder::finish()
{
    if (m_videoFrames == 0)
        return fail("no picture of the source could be decoded");
    // Video is drained first; sound only if any reached the resampler, so an encoder that was
    // never fed is not drained.
    if (!drain(m_videoEncoder.get(), m_videoOut, nullptr))
        return false;
    if (m_audioEncoder && m_audioStarted && !drain(m_audioEncoder.get(), m_audioOut, nullptr))
        return false;
    // A last check before the index: a cancel during flushing still discards the file.
    if (m_cancelled.load())
        return fail("cancelled");
    int status = av_write_trailer(m_output);
    if (status < 0)
        return fail("the MPEG-4 index could not be written: " + MediaInput::describe(status));
    // Closing writes out buffered bytes, so its result is checked before the export counts as
    // complete.
    if (avio_closep(&m_output->pb) < 0)
        return fail("the output file could not be closed");
    return true;
}

}
