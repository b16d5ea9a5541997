/*
 * Keeps a play clock for one PlayerItem without a thread of its own: the position lives in the
 * item's m_time, and while m_running the current time adds the run loop's elapsed time since
 * m_anchorClock times the rate, capped at the loaded end. Every change of rate, item, seek or
 * loaded data goes through update(), which folds elapsed time into m_time, re-anchors the clock,
 * reports the buffer state, and then stops, ends play or schedules a one-shot timer for the loaded
 * end. Seeks finish on a later loop turn and are matched by a generation counter; each periodic
 * observer owns a repeating timer.
 */
#include "platform/media/Player.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Times closer than this are the same instant (clock readings are sums of doubles).
constexpr double sameTime = 1e-6;

// NaN, infinite, zero or negative durations all count as 0.
double finiteDuration(const PlayerItem& item)
{
    const double d = item.duration();
    return std::isfinite(d) && d > 0 ? d : 0;
}

// How far play may run on the data that is there.
double playableEnd(const PlayerItem& item)
{
    // 0 until the item is ready; a partly loaded item may play only up to what has arrived, and
    // never past the duration.
    const double d = finiteDuration(item);
    if (item.status() != PlayerItemStatus::ReadyToPlay)
        return 0;
    if (item.isFullyLoaded())
        return d;
    return std::min(item.loadedEnd(), d);
}

}

std::shared_ptr<Player> Player::withURL(const std::string& url)
{
    return withItem(PlayerItem::withURL(url));
}

std::shared_ptr<Player> Player::withItem(std::shared_ptr<PlayerItem> item)
{
    std::shared_ptr<Player> player(new Player());
    player->replaceCurrentItem(std::move(item));
    return player;
}

Player::~Player()
{
    if (m_wake)
        m_wake->invalidate();
    for (auto& observer : m_timeObservers)
        observer.timer->invalidate();
    detach();
}

// The callbacks hold a weak pointer so the item does not keep the player alive; once the player is
// gone they do nothing or report 0.
void Player::attach()
{
    if (!m_item)
        return;
    std::weak_ptr<Player> weak = weak_from_this();
    m_item->m_onLoad = [weak] {
        if (auto player = weak.lock())
            player->update();
    };
    m_item->m_playTime = [weak] {
        auto player = weak.lock();
        return player ? player->currentTime() : 0.0;
    };
}

void Player::detach()
{
    if (m_item) {
        m_item->m_onLoad = nullptr;
        m_item->m_playTime = nullptr;
    }
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    if (item == m_item)
        return;
    // Folds the time played so far into the old item before it is detached; bumping the generation
    // makes a pending seek on the old item report false.
    update();
    detach();
    m_item = std::move(item);
    m_ended = false;
    m_seeking = false;
    ++m_seekGeneration;
    attach();
    m_anchorClock = fnd::RunLoop::main().now();
    update();
}

// For example m_time 10, anchor 100.0, now 102.5 and rate 2 give 15, which a playable end of 14
// cuts to 14.
double Player::currentTime() const
{
    if (!m_item)
        return 0;
    double t = m_item->m_time;
    if (m_running) {
        t += (fnd::RunLoop::main().now() - m_anchorClock) * m_rate;
        t = std::min(t, playableEnd(*m_item));
    }
    return std::max(t, 0.0);
}

TimeControlStatus Player::timeControlStatus() const
{
    if (!m_item || m_rate <= 0)
        return TimeControlStatus::Paused;
    // The rate is above zero here, so each of these means play was asked for but cannot advance
    // yet.
    if (m_item->status() != PlayerItemStatus::ReadyToPlay || m_seeking || m_ended
        || currentTime() >= playableEnd(*m_item) - sameTime)
        return TimeControlStatus::WaitingToPlayAtSpecifiedRate;
    return TimeControlStatus::Playing;
}

void Player::play()
{
    setRate(1);
}

void Player::pause()
{
    setRate(0);
}

void Player::setRate(double rate)
{
    // NaN, infinite and negative rates become 0, that is, paused.
    if (!std::isfinite(rate) || rate < 0)
        rate = 0;
    if (rate == m_rate)
        return;
    update();
    m_rate = rate;
    update();
    notifyTimeObservers();
}

void Player::seekTo(double seconds, std::function<void(bool finished)> completion)
{
    update();
    const uint64_t generation = ++m_seekGeneration;
    if (m_item) {
        // NaN and negative targets become 0; the duration bounds the target only once the item is
        // ready.
        double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
        if (m_item->status() == PlayerItemStatus::ReadyToPlay)
            target = std::min(target, finiteDuration(*m_item));
        m_item->m_time = target;
        m_ended = false;
        m_seeking = true;
        update();
    }
    std::weak_ptr<Player> weak = weak_from_this();
    fnd::RunLoop::main().post([weak, generation, completion = std::move(completion)] {
        auto player = weak.lock();
        // A later seek or item change bumps the generation, so an earlier seek's completion gets
        // false and leaves m_seeking to the newer one.
        const bool current = player && generation == player->m_seekGeneration;
        if (current) {
            player->m_seeking = false;
            player->update();
            player->notifyTimeObservers();
        }
        if (completion)
            completion(current);
    });
}

void Player::update()
{
    auto& loop = fnd::RunLoop::main();
    if (m_wake) {
        m_wake->invalidate();
        m_wake.reset();
    }
    if (!m_item) {
        m_running = false;
        return;
    }
    // Holds the player while observers of the buffer state run, in case one drops the last
    // reference.
    auto keep = shared_from_this();
    auto item = m_item;
    item->m_time = currentTime();
    m_anchorClock = loop.now();
    m_running = false;
    const double t = item->m_time;

    if (item->status() == PlayerItemStatus::ReadyToPlay) {
        const bool empty = !item->isFullyLoaded() && item->loadedEnd() <= t + sameTime;
        item->setBufferState(empty, item->isLoadedAhead(t));
        if (item != m_item)
            return;   // an observer changed the item
    }
    if (item->status() != PlayerItemStatus::ReadyToPlay || m_rate <= 0 || m_seeking)
        return;
    const double duration = finiteDuration(*item);
    // The end counts only when every byte is there; otherwise play waits below for more data.
    if (t >= duration - sameTime && item->isFullyLoaded()) {
        reachedEnd();
        return;
    }
    const double end = playableEnd(*item);
    if (t >= end - sameTime)
        return;   // waiting for data
    m_running = true;
    // An observer told above may have brought the time up to date itself.
    if (m_wake)
        m_wake->invalidate();
    std::weak_ptr<Player> weak = weak_from_this();
    // Fires when play reaches the loaded end: with end 14, t 10 and rate 2, in 2 seconds.
    m_wake = fnd::Timer::scheduled((end - t) / m_rate, false, [weak](fnd::Timer&) {
        if (auto player = weak.lock()) {
            player->m_wake.reset();
            player->update();
        }
    }, fnd::TimerModes::Common);
}

void Player::reachedEnd()
{
    m_running = false;
    // m_ended is cleared only by seekTo and replaceCurrentItem, so calling play at the end stops
    // again without a second notification.
    m_rate = 0;
    if (m_ended)
        return;
    m_ended = true;
    notifyTimeObservers();
    // Told on a later turn of the loop, so that a handler may seek or play again at once.
    std::weak_ptr<PlayerItem> weak = m_item;
    fnd::RunLoop::main().post([weak] {
        if (auto item = weak.lock())
            fnd::NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, item);
    });
}

void Player::notifyTimeObservers()
{
    // Keeps the player alive if a block drops the last reference to it.
    auto keep = shared_from_this();
    const double t = currentTime();
    // A block may add or remove observers; call the ones there now, by id.
    std::vector<uint64_t> ids;
    for (const auto& observer : m_timeObservers)
        ids.push_back(observer.id);
    for (uint64_t id : ids) {
        auto found = std::find_if(m_timeObservers.begin(), m_timeObservers.end(), [&](const Periodic& p) { return p.id == id; });
        if (found == m_timeObservers.end())
            continue;
        // Copied so a block that removes its own observer does not destroy the function while it
        // runs.
        auto block = found->block;
        block(t);
    }
}

Player::TimeObserver Player::addPeriodicTimeObserver(double interval, std::function<void(double time)> block)
{
    const uint64_t id = m_nextObserverId++;
    std::weak_ptr<Player> weak = weak_from_this();
    // Written so a NaN interval also falls back to one second.
    if (!(interval > 0) || !std::isfinite(interval))
        interval = 1;
    auto timer = fnd::Timer::scheduled(interval, true, [weak, id](fnd::Timer&) {
        auto player = weak.lock();
        // The timer keeps firing while paused but calls nothing, and it finds the block by id, so
        // a removed observer is not called.
        if (!player || player->m_rate <= 0)
            return;
        for (const auto& observer : player->m_timeObservers) {
            if (observer.id == id) {
                auto block = observer.block;
                block(player->currentTime());
                return;
            }
        }
    }, fnd::TimerModes::Common);
    m_timeObservers.push_back({ id, std::move(block), timer });
    TimeObserver token;
    token.m_player = weak;
    token.m_id = id;
    return token;
}

void Player::removeTimeObserver(uint64_t id)
{
    auto found = std::find_if(m_timeObservers.begin(), m_timeObservers.end(), [&](const Periodic& p) { return p.id == id; });
    if (found == m_timeObservers.end())
        return;
    found->timer->invalidate();
    m_timeObservers.erase(found);
}

Player::TimeObserver::TimeObserver(TimeObserver&& other) noexcept
    : m_player(std::move(other.m_player))
    , m_id(other.m_id)
{
    // The moved-from token holds no player and id 0, so its remove() does nothing.
    other.m_id = 0;
}

Player::TimeObserver& Player::TimeObserver::operator=(TimeObserver&& other) noexcept
{
    if (this != &other) {
        // The observer this token held is removed before it takes the other one.
        remove();
        m_player = std::move(other.m_player);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void Player::TimeObserver::remove()
{
    if (auto player = m_player.lock())
        player->removeTimeObserver(m_id);
    m_player.reset();
    m_id = 0;
}

// False once the player is gone or the observer was removed by any token.
bool Player::TimeObserver::isActive() const
{
    auto player = m_player.lock();
    if (!player)
        return false;
    return std::any_of(player->m_timeObservers.begin(), player->m_timeObservers.end(),
                       [&](const Periodic& p) { return p.id == m_id; });
}

}
