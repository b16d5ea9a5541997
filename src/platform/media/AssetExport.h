#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace media {

enum class ExportPreset { LowQuality, MediumQuality, HighestQuality };
enum class ExportStatus { Waiting, Exporting, Completed, Failed, Cancelled };

// Transcodes a local video into an MPEG-4 file with FFmpeg: the picture as H.264 (or, on a
// machine whose FFmpeg has no H.264 encoder, as MPEG-4 Part 2) at the preset's size, the sound
// as AAC. The medium preset makes the longer side at most 480 and the shorter at most 360
// (aspect kept, never enlarged); the low preset 192 x 144; the highest keeps the source's size. The picture keeps the file's display rotation, so a video shot upright stays upright.
//
// Create it with std::make_shared; an export in flight keeps the object alive.
class AssetExport : public std::enable_shared_from_this<AssetExport> {
public:
    // The presets a file can be exported with: all of them when it has a video stream this
    // machine can decode, none otherwise (a file that is not media, or only sound).
    static std::vector<ExportPreset> compatiblePresets(const std::string& sourcePath);

    // `source` is a path or a "file://" URL.
    AssetExport(const std::string& source, ExportPreset preset);
    ~AssetExport();
    AssetExport(const AssetExport&) = delete;
    AssetExport& operator=(const AssetExport&) = delete;

    // Set before exporting. The file must not exist yet: an export never overwrites.
    std::string outputPath;
    // Moves the index to the front of the file so that a player can start before the end
    // has arrived.
    bool optimizeForNetworkUse = false;
    // Video encoders tried in this order; the first this machine has is used.
    std::vector<std::string> videoEncoders { "libx264", "mpeg4" };

    // Runs the export on the global queue; `completion` runs on the main loop when it has ended
    // (completed, failed or cancelled), and the main loop counts it as outstanding work until
    // then. Only the first call starts anything.
    void exportAsynchronously(std::function<void()> completion);
    // Runs the export on the calling thread and returns how it ended.
    ExportStatus exportSynchronously();
    // From any thread: an export in flight stops at its next packet, removes what it wrote and
    // ends Cancelled; one not started yet ends Cancelled when started.
    void cancelExport();

    ExportStatus status() const { return m_status.load(); }
    // Why it failed, in words for the log.
    std::string error() const;
    // The video encoder the finished export used ("libx264", "mpeg4"); empty before.
    std::string videoEncoderUsed() const;

private:
    ExportStatus run();
    void fail(const std::string& why);

    std::string m_sourcePath;
    ExportPreset m_preset;
    std::atomic<ExportStatus> m_status { ExportStatus::Waiting };
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_started { false };
    mutable std::mutex m_mutex;
    std::string m_error;
    std::string m_encoderUsed;
};

}
