#include "platform/media/PlayerItem.h"

#include "platform/foundation/RunLoop.h"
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

PlayerItem::~PlayerItem()
{
    stopDecoding();
}

void PlayerItem::startDecoding()
{
    if (m_decoder || !m_loader)
        return;
    m_decoder = std::make_unique<FrameDecoder>(m_loader->arrivingBytes());
    std::weak_ptr<PlayerItem> weak = weak_from_this();
    m_settleCheck = fnd::RunLoop::main().addSettleCheck([weak] {
        auto item = weak.lock();
        return !item || !item->m_decoder || item->m_decoder->hasPictureDue(item->playTime());
    });
}

void PlayerItem::stopDecoding()
{
    m_settleCheck.reset();
    m_decoder.reset();
}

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
        startDecoding();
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
        stopDecoding();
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
    if (m_decoder) {
        if (auto picture = m_decoder->pictureAt(seconds))
            m_picture = std::move(picture);
    }
    return m_picture;
}

}
