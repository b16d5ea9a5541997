#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace fnd {

struct NotificationCenter::Token::State {
    struct Entry {
        uint64_t id;
        std::string name;
        // Shared so that an observer which removes itself while it runs stays alive until it
        // returns.
        std::shared_ptr<Observer> observer;
    };

    mutable std::recursive_mutex mutex;
    std::vector<Entry> entries;
    uint64_t nextId { 1 };

    bool contains(uint64_t id) const
    {
        std::lock_guard lock(mutex);
        return std::any_of(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
    }

    void remove(uint64_t id)
    {
        std::shared_ptr<Observer> doomed;
        {
            std::lock_guard lock(mutex);
            auto it = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
            if (it == entries.end())
                return;
            doomed = std::move(it->observer);
            entries.erase(it);
        }
        // The observer's captures are released outside the lock: they may own other tokens.
    }
};

NotificationCenter::Token::Token(Token&& other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(other.m_id)
{
    other.m_center.reset();
    other.m_id = 0;
}

NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& other) noexcept
{
    if (this != &other) {
        remove();
        m_center = std::move(other.m_center);
        m_id = other.m_id;
        other.m_center.reset();
        other.m_id = 0;
    }
    return *this;
}

void NotificationCenter::Token::remove()
{
    auto state = m_center.lock();
    m_center.reset();
    uint64_t id = m_id;
    m_id = 0;
    if (state && id)
        state->remove(id);
}

bool NotificationCenter::Token::isActive() const
{
    auto state = m_center.lock();
    return state && m_id && state->contains(m_id);
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter()
    : m_state(std::make_shared<Token::State>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer)
{
    std::lock_guard lock(m_state->mutex);
    uint64_t id = m_state->nextId++;
    m_state->entries.push_back({ id, std::move(name), std::make_shared<Observer>(std::move(observer)) });
    return Token(m_state, id);
}

void NotificationCenter::post(const std::string& name, std::any object, Value userInfo)
{
    post(Notification { name, std::move(object), std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Work on a snapshot so observers may add or remove observers while they run; one removed
    // during this post is skipped if it has not run yet, one added during it waits for the next.
    std::vector<std::pair<uint64_t, std::shared_ptr<Observer>>> snapshot;
    {
        std::lock_guard lock(m_state->mutex);
        for (const auto& entry : m_state->entries) {
            if (entry.name == notification.name)
                snapshot.emplace_back(entry.id, entry.observer);
        }
    }
    auto state = m_state;
    for (auto& [id, observer] : snapshot) {
        if (!state->contains(id))
            continue;
        if (*observer)
            (*observer)(notification);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_state->mutex);
    return static_cast<size_t>(std::count_if(m_state->entries.begin(), m_state->entries.end(),
                                             [&](const auto& e) { return e.name == name; }));
}

void NotificationCenter::removeAllObservers()
{
    std::vector<Token::State::Entry> doomed;
    {
        std::lock_guard lock(m_state->mutex);
        doomed.swap(m_state->entries);
    }
}

}
