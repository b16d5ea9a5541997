#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace media {

// What one export asks of the transcoder.
struct TranscodeJob {
    std::string sourcePath;
    std::string outputPath;
    int maxLongSide = 480;
    int maxShortSide = 360;
    // Rate factor of the H.264 encoder and quantiser of the MPEG-4 Part 2 one.
    int h264Quality = 26;
    int mpeg4Quality = 5;
    int audioBitRatePerChannel = 64000;
    bool fastStart = false;
    std::vector<std::string> videoEncoders;
};

enum class TranscodeOutcome { Completed, Failed, Cancelled };

struct TranscodeResult {
    TranscodeOutcome outcome = TranscodeOutcome::Failed;
    std::string error;
    std::string videoEncoderUsed;
};

// Transcoding to MPEG-4, implemented with FFmpeg in the media module (MediaModule.h).
class VideoTranscoding {
public:
    // The module's implementation, loaded on first use; nullptr when the module is missing.
    static VideoTranscoding* shared();

    virtual ~VideoTranscoding() = default;
    // One pass on the calling thread; on failure or cancellation nothing of the output is left.
    virtual TranscodeResult transcode(const TranscodeJob& job, const std::atomic<bool>& cancelled) = 0;
};

}
