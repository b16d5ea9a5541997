// The media module's entry for transcoding: VideoTranscoding over Transcoder.

#include "platform/media/VideoTranscoding.h"
#include "platform/media/ffmpeg/Transcoder.h"

namespace media {

namespace {

// Adapts Transcoder to the VideoTranscoding interface: each call builds a fresh Transcoder for the
// job, so nothing carries over between jobs.
class FFmpegVideoTranscoding : public VideoTranscoding {
public:
    TranscodeResult transcode(const TranscodeJob& job, const std::atomic<bool>& cancelled) override
    {
        Transcoder transcoder(job, cancelled);
        TranscodeResult result;
        // Only a completed run reports the encoder used, and only a failed one the error.
        switch (transcoder.run()) {
        case Transcoder::Outcome::Completed:
            result.outcome = TranscodeOutcome::Completed;
            result.videoEncoderUsed = transcoder.videoEncoderUsed();
            break;
        case Transcoder::Outcome::Cancelled:
            result.outcome = TranscodeOutcome::Cancelled;
            break;
        case Transcoder::Outcome::Failed:
            result.outcome = TranscodeOutcome::Failed;
            result.error = transcoder.error();
            break;
        }
        return result;
    }
};

}

}

// C linkage and default visibility let a loader find this by name; the one function-local instance
// is built on the first call.
extern "C" __attribute__((visibility("default"))) void* vardly_media_video_transcoding()
{
    static media::FFmpegVideoTranscoding transcoding;
    return static_cast<media::VideoTranscoding*>(&transcoding);
}
