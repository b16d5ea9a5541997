#include "platform/media/AssetExport.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Logger.h"
#include "platform/media/VideoCodecs.h"
#include "platform/media/VideoFrames.h"
#include "platform/media/VideoTranscoding.h"

namespace media {

std::vector<ExportPreset> AssetExport::compatiblePresets(const std::string& sourcePath)
{
    const std::string path = VideoFrames::localPath(sourcePath);
    VideoCodecs* codecs = path.empty() ? nullptr : VideoCodecs::shared();
    if (!codecs)
        return {};
    FileByteSource bytes(path);
    if (!bytes.isOpen() || !codecs->probe(bytes).isVideo)
        return {};
    return { ExportPreset::LowQuality, ExportPreset::MediumQuality, ExportPreset::HighestQuality };
}

AssetExport::AssetExport(const std::string& source, ExportPreset preset)
    : m_sourcePath(VideoFrames::localPath(source))
    , m_preset(preset)
{
}

AssetExport::~AssetExport() = default;

void AssetExport::exportAsynchronously(std::function<void()> completion)
{
    auto self = shared_from_this();
    fnd::Dispatch::globalThenMain([self] { self->exportSynchronously(); },
        [self, completion = std::move(completion)] {
            if (completion)
                completion();
        });
}

ExportStatus AssetExport::exportSynchronously()
{
    if (m_started.exchange(true))
        return m_status.load();
    m_status = ExportStatus::Exporting;
    ExportStatus result = run();
    m_status = result;
    return result;
}

ExportStatus AssetExport::run()
{
    if (m_cancelled.load())
        return ExportStatus::Cancelled;
    if (outputPath.empty()) {
        fail("no output path");
        return ExportStatus::Failed;
    }
    TranscodeJob job;
    job.sourcePath = m_sourcePath;
    job.outputPath = outputPath;
    job.fastStart = optimizeForNetworkUse;
    job.videoEncoders = videoEncoders;
    switch (m_preset) {
    case ExportPreset::LowQuality:
        job.maxLongSide = 192;
        job.maxShortSide = 144;
        job.h264Quality = 30;
        job.mpeg4Quality = 10;
        job.audioBitRatePerChannel = 32000;
        break;
    case ExportPreset::MediumQuality:
        break;
    case ExportPreset::HighestQuality:
        job.maxLongSide = 1 << 14;
        job.maxShortSide = 1 << 14;
        job.h264Quality = 20;
        job.mpeg4Quality = 2;
        job.audioBitRatePerChannel = 96000;
        break;
    }
    VideoTranscoding* transcoding = VideoTranscoding::shared();
    if (!transcoding) {
        fail("video encoding is not available");
        return ExportStatus::Failed;
    }
    const TranscodeResult result = transcoding->transcode(job, m_cancelled);
    switch (result.outcome) {
    case TranscodeOutcome::Completed: {
        std::lock_guard lock(m_mutex);
        m_encoderUsed = result.videoEncoderUsed;
        return ExportStatus::Completed;
    }
    case TranscodeOutcome::Cancelled:
        return ExportStatus::Cancelled;
    case TranscodeOutcome::Failed:
        break;
    }
    fail(result.error);
    return ExportStatus::Failed;
}

void AssetExport::cancelExport()
{
    m_cancelled = true;
}

void AssetExport::fail(const std::string& why)
{
    std::lock_guard lock(m_mutex);
    m_error = why;
    fnd::Logger::log("video export failed: " + why);
}

std::string AssetExport::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

std::string AssetExport::videoEncoderUsed() const
{
    std::lock_guard lock(m_mutex);
    return m_encoderUsed;
}

}
