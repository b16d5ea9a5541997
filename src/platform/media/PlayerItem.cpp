#include "platform/media/PlayerItem.h"

#include "platform/ui/Image.h"

#include <algorithm>

namespace media {

namespace {

// Seconds of data ahead of the play position that count as enough to play on.
constexpr double keepUpAhead = 2.0;

}

std::shared_ptr<PlayerItem> PlayerItem::withURL(const std::string& url)
{
    std::shared_ptr<PlayerItem> item(new PlayerItem(url));
    item->start();
    return item;
}

PlayerItem::PlayerItem(std::string url)
    : m_url(std::move(url))
{
}

PlayerItem::~PlayerItem() = default;

void PlayerItem::start()
{
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    m_loader = std::make_unique<MediaLoader>(m_url, [weak](const LoadProgress& progress) {
        if (auto item = weak.lock())
            item->loaded(progress);
    });
}

fnd::NotificationCenter::Token PlayerItem::addObserver(const std::string& keyPath, Observer observer)
{
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    return m_observers.addObserver(keyPath, [weak, observer = std::move(observer)](const fnd::Notification& note) {
        if (auto item = weak.lock())
            observer(*item, note.name);
    });
}

void PlayerItem::changed(const char* keyPath)
{
    auto keep = shared_from_this();
    m_observers.post(keyPath);
}

bool PlayerItem::isLoadedAhead(double time) const
{
    if (m_status != PlayerItemStatus::ReadyToPlay)
        return false;
    if (m_progress.finished)
        return true;
    const double end = loadedEnd();
    const double left = std::isfinite(m_duration) ? std::max(0.0, m_duration - time) : keepUpAhead;
    return end - time >= std::min(keepUpAhead, left) && end > time;
}

void PlayerItem::setBufferState(bool empty, bool likelyToKeepUp)
{
    auto keep = shared_from_this();
    if (empty != m_bufferEmpty) {
        m_bufferEmpty = empty;
        changed("playbackBufferEmpty");
    }
    if (likelyToKeepUp != m_likelyToKeepUp) {
        m_likelyToKeepUp = likelyToKeepUp;
        changed("playbackLikelyToKeepUp");
    }
}

void PlayerItem::loaded(const LoadProgress& progress)
{
    auto keep = shared_from_this();
    m_progress = progress;
    if (progress.probe && m_status == PlayerItemStatus::Unknown && !progress.failed) {
        m_probe = *progress.probe;
        m_duration = std::isfinite(m_probe.duration) && m_probe.duration > 0 ? m_probe.duration : 0;
        m_status = PlayerItemStatus::ReadyToPlay;
        changed("duration");
        changed("status");
    }
    if (m_status == PlayerItemStatus::ReadyToPlay) {
        const double covered = std::clamp(progress.loadedSeconds, 0.0, m_duration);
        if (covered > 0 && covered != loadedEnd()) {
            m_loadedTimeRanges = { TimeRange { 0, covered } };
            changed("loadedTimeRanges");
        }
    }
    if (progress.failed && m_status != PlayerItemStatus::Failed) {
        m_status = PlayerItemStatus::Failed;
        m_error = progress.error;
        m_loader.reset();
        changed("status");
    }
    if (m_onLoad)
        m_onLoad();
    else if (m_status == PlayerItemStatus::ReadyToPlay)
        setBufferState(!isLoadedAhead(m_time) && loadedEnd() <= m_time, isLoadedAhead(m_time));
}

std::shared_ptr<ui::Image> PlayerItem::pictureAt(double seconds)
{
    if (m_status == PlayerItemStatus::Unknown || !m_progress.probe || !m_loader)
        return m_picture;
    if (m_picture && seconds == m_pictureTime && m_progress.bytes == m_pictureBytes)
        return m_picture;
    // A reader that reached the end of what had arrived then does not see what came later.
    if (m_frames && !m_progress.finished && m_progress.bytes != m_pictureBytes)
        m_frames.reset();
    if (!m_frames) {
        VideoCodecs* codecs = VideoCodecs::shared();
        if (!codecs)
            return nullptr;
        m_frames = codecs->openFrames(m_loader->bytes());
        if (!m_frames)
            return nullptr;
    }
    RgbaPicture picture = m_frames->frameAt(seconds);
    m_pictureBytes = m_progress.bytes;
    m_pictureTime = seconds;
    if (!picture.empty())
        m_picture = ui::Image::fromRGBA(picture.width, picture.height, std::move(picture.rgba));
    return m_picture;
}

}
