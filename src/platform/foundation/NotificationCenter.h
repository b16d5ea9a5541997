#pragma once

#include "platform/foundation/Value.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fnd {

struct Notification {
    std::string name;
    std::any object;
    Value userInfo;   // null when the poster gave none
};

// In-process broadcast by name. Observers run synchronously on the posting thread, in the order
// they were added.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    // Keeps an observer registered for as long as it lives: a screen that holds its tokens stops
    // observing when it goes away. Move-only.
    class Token {
    public:
        Token() = default;
        ~Token() { remove(); }
        Token(Token&& other) noexcept;
        Token& operator=(Token&& other) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

        void remove();
        bool isActive() const;
        explicit operator bool() const { return isActive(); }

    private:
        friend class NotificationCenter;
        struct State;
        Token(std::weak_ptr<State> center, uint64_t id)
            : m_center(std::move(center))
            , m_id(id)
        {
        }
        std::weak_ptr<State> m_center;
        uint64_t m_id { 0 };
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    [[nodiscard]] Token addObserver(std::string name, Observer observer);
    void removeObserver(Token& token) { token.remove(); }

    void post(const std::string& name, std::any object = {}, Value userInfo = nullptr);
    void post(const Notification& notification);

    size_t observerCount(const std::string& name) const;
    // Drops every observer (between test cases); outstanding tokens become inert.
    void removeAllObservers();

private:
    std::shared_ptr<Token::State> m_state;
};

}
