#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/MediaLoader.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace media {

enum class PlayerItemStatus { Unknown, ReadyToPlay, Failed };

struct TimeRange {
    double start = 0;
    double duration = 0;
    double end() const { return start + duration; }
};

class Player;

// One video to play, made from a URL: an http(s) address is downloaded, a file URL read from
// disk, and the container probed, all off the main thread. The item's properties change on the
// main thread; observers of a property ("status", "duration", "loadedTimeRanges",
// "playbackBufferEmpty", "playbackLikelyToKeepUp") are told after each change.
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
public:
    // Posted on the default centre, with the item as object (a std::shared_ptr<PlayerItem>), when
    // play reaches the item's end.
    static constexpr const char* didPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";

    static std::shared_ptr<PlayerItem> withURL(const std::string& url);
    ~PlayerItem();

    const std::string& url() const { return m_url; }
    PlayerItemStatus status() const { return m_status; }
    // Why the item failed ("" otherwise).
    const std::string& error() const { return m_error; }
    // Seconds; NaN until the item is ready (the phone's "indefinite" time).
    double duration() const { return m_duration; }
    // The parts of the video whose data is there; one range from 0 while the bytes come in order.
    const std::vector<TimeRange>& loadedTimeRanges() const { return m_loadedTimeRanges; }
    double loadedEnd() const { return m_loadedTimeRanges.empty() ? 0 : m_loadedTimeRanges.front().end(); }
    bool isPlaybackBufferEmpty() const { return m_bufferEmpty; }
    bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp; }
    bool isFullyLoaded() const { return m_progress.finished; }
    // The picture as shown, in pixels (rotation applied); 0 x 0 until ready.
    int presentationWidth() const { return m_probe.width; }
    int presentationHeight() const { return m_probe.height; }
    const LoadProgress& loadProgress() const { return m_progress; }

    // The picture at `seconds` as far as it is decoded: the item decodes on a thread of its own,
    // ahead of the play time, from when it is ready. Until the picture due is there the last one
    // stays; nullptr before the first. Main thread.
    std::shared_ptr<ui::Image> pictureAt(double seconds);

    // Key-value observation of the properties above. The observer runs on the main thread after
    // the change, for as long as the token lives.
    using Observer = std::function<void(PlayerItem& item, const std::string& keyPath)>;
    [[nodiscard]] fnd::NotificationCenter::Token addObserver(const std::string& keyPath, Observer observer);

    // Whether the data reaches far enough ahead of `time` to play on without stalling.
    bool isLoadedAhead(double time) const;

private:
    friend class Player;
    explicit PlayerItem(std::string url);
    void start();
    void loaded(const LoadProgress& progress);
    void setBufferState(bool empty, bool likelyToKeepUp);
    void changed(const char* keyPath);
    void startDecoding();
    void stopDecoding();
    double playTime() const { return m_playTime ? m_playTime() : m_time; }

    std::string m_url;
    PlayerItemStatus m_status = PlayerItemStatus::Unknown;
    std::string m_error;
    double m_duration = std::numeric_limits<double>::quiet_NaN();
    std::vector<TimeRange> m_loadedTimeRanges;
    bool m_bufferEmpty = true;
    bool m_likelyToKeepUp = false;
    LoadProgress m_progress;
    VideoProbe m_probe;
    std::unique_ptr<MediaLoader> m_loader;
    // Goes before the loader whose bytes it reads.
    std::unique_ptr<FrameDecoder> m_decoder;
    // Lets a settling main loop wait for the picture due at the play time.
    std::shared_ptr<void> m_settleCheck;
    std::shared_ptr<ui::Image> m_picture;
    fnd::NotificationCenter m_observers;
    // The player playing this item hears of every load step, and tells its play time.
    std::function<void()> m_onLoad;
    std::function<double()> m_playTime;

    // Play time of the item, kept by the player.
    double m_time = 0;
};

}
