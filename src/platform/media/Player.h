#pragma once

#include "platform/media/PlayerItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}

namespace media {

// Whether play time moves: the player is paused, or told to play but waiting (for the item to be
// ready, a seek to finish, or data beyond the play position), or playing.
enum class TimeControlStatus { Paused, WaitingToPlayAtSpecifiedRate, Playing };

// Plays one item at a time. Play time follows the main run loop's clock while the player plays
// (rate 1), the item is ready and its data reaches beyond the play position: at the end of the
// data that has arrived the item's buffer runs empty and play waits until more arrives; at the
// end of the video play stops and the item posts its end notification.
class Player : public std::enable_shared_from_this<Player> {
public:
    static std::shared_ptr<Player> withURL(const std::string& url);
    static std::shared_ptr<Player> withItem(std::shared_ptr<PlayerItem> item);
    ~Player();

    const std::shared_ptr<PlayerItem>& currentItem() const { return m_item; }
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    void play();
    void pause();
    double rate() const { return m_rate; }
    void setRate(double rate);
    // Worked out from the state as it stands, so it is right also inside an item's observer
    // while the player brings itself up to date.
    TimeControlStatus timeControlStatus() const;
    // Seconds into the current item (0 without one).
    double currentTime() const;
    // Moves the play position, clamped to the item's duration. `completion` runs on the main loop
    // afterwards with true, or with false when a later seek took over.
    void seekTo(double seconds, std::function<void(bool finished)> completion = {});

    // Calls `block` with the play time every `interval` seconds of the clock while the player
    // plays, and whenever play starts or stops or the time jumps. Ends when the returned
    // observer is dropped or the player goes.
    class TimeObserver {
    public:
        TimeObserver() = default;
        ~TimeObserver() { remove(); }
        TimeObserver(TimeObserver&& other) noexcept;
        TimeObserver& operator=(TimeObserver&& other) noexcept;
        TimeObserver(const TimeObserver&) = delete;
        TimeObserver& operator=(const TimeObserver&) = delete;
        void remove();
        bool isActive() const;

    private:
        friend class Player;
        std::weak_ptr<Player> m_player;
        uint64_t m_id = 0;
    };
    [[nodiscard]] TimeObserver addPeriodicTimeObserver(double interval, std::function<void(double time)> block);
    size_t timeObserverCount() const { return m_timeObservers.size(); }

private:
    Player() = default;
    struct Periodic {
        uint64_t id;
        std::function<void(double)> block;
        std::shared_ptr<fnd::Timer> timer;
    };

    // Brings the play time up to now and works out what happens next: whether time runs, when it
    // reaches the end of the data or of the video, and the item's buffer state.
    void update();
    void reachedEnd();
    void notifyTimeObservers();
    void removeTimeObserver(uint64_t id);
    void attach();
    void detach();

    std::shared_ptr<PlayerItem> m_item;
    double m_rate = 0;
    bool m_running = false;     // play time is moving with the clock
    double m_anchorClock = 0;   // clock reading when the play time was last brought up to date
    uint64_t m_seekGeneration = 0;
    bool m_seeking = false;
    bool m_ended = false;
    std::shared_ptr<fnd::Timer> m_wake;
    std::vector<Periodic> m_timeObservers;
    uint64_t m_nextObserverId = 1;
};

}
