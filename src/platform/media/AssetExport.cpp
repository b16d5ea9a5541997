#include "platform/media/AssetExport.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Logger.h"
#include "platform/media/Transcoder.h"
#include "platform/media/VideoFrames.h"

namespace media {

std::vector<ExportPreset> AssetExport::compatiblePresets(const std::string& sourcePath)
{
    FormatPtr format = MediaInput::openLocal(VideoFrames::localPath(sourcePath));
    if (!format)
        return {};
    int index = MediaInput::videoStreamIndex(format.get());
    if (index < 0 || !MediaInput::openDecoder(format->streams[index]))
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
    Transcoder transcoder(std::move(job), m_cancelled);
    switch (transcoder.run()) {
    case Transcoder::Outcome::Completed: {
        std::lock_guard lock(m_mutex);
        m_encoderUsed = transcoder.videoEncoderUsed();
        return ExportStatus::Completed;
    }
    case Transcoder::Outcome::Cancelled:
        return ExportStatus::Cancelled;
    case Transcoder::Outcome::Failed:
        break;
    }
    fail(transcoder.error());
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
