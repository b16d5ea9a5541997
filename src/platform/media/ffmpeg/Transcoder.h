#pragma once

#include "platform/media/VideoTranscoding.h"
#include "platform/media/ffmpeg/MediaInput.h"

#include <atomic>
#include <string>
#include <vector>

struct AVAudioFifo;
struct SwrContext;

namespace media {

// One pass from a local file to an MPEG-4 file: the video stream decoded, scaled and encoded
// again, the first sound stream decoded, resampled and encoded as AAC, both written in
// presentation order. Used by AssetExport on one thread at a time.
class Transcoder {
public:
    enum class Outcome { Completed, Failed, Cancelled };

    Transcoder(TranscodeJob job, const std::atomic<bool>& cancelled);
    ~Transcoder();
    Transcoder(const Transcoder&) = delete;
    Transcoder& operator=(const Transcoder&) = delete;

    // Writes the output; on failure or cancellation nothing of it is left on disk.
    Outcome run();
    const std::string& error() const { return m_error; }
    const std::string& videoEncoderUsed() const { return m_encoderName; }

private:
    bool openInput();
    bool openVideoEncoder();
    bool openAudio();
    bool openOutput();
    bool readAll();
    bool decodeVideo(const AVPacket* packet);
    bool encodeVideo(const AVFrame* decoded);
    bool decodeAudio(const AVPacket* packet);
    bool pushAudio(const AVFrame* decoded);
    bool encodeAudioFromFifo(bool flushing);
    bool drain(AVCodecContext* encoder, AVStream* stream, const AVFrame* frame);
    bool finish();
    bool fail(const std::string& why);

    TranscodeJob m_job;
    const std::atomic<bool>& m_cancelled;
    std::string m_error;
    std::string m_encoderName;

    FormatPtr m_input;
    AVFormatContext* m_output = nullptr;
    bool m_outputOpened = false;
    int m_outputFile = -1; // the new file this export made, which the muxer opens through /proc
    int64_t m_inputStart = 0;   // AV_TIME_BASE units

    int m_videoIndex = -1;
    CodecPtr m_videoDecoder;
    CodecPtr m_videoEncoder;
    AVStream* m_videoOut = nullptr;
    ScalePtr m_scaler;
    FramePtr m_scaled;
    int64_t m_lastVideoPts = 0;
    bool m_anyVideoPts = false;
    int m_videoFrames = 0;

    int m_audioIndex = -1;
    CodecPtr m_audioDecoder;
    CodecPtr m_audioEncoder;
    AVStream* m_audioOut = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_fifo = nullptr;
    int64_t m_audioPts = 0;
    bool m_audioStarted = false;

    PacketPtr m_packet;
    FramePtr m_frame;
};

}
