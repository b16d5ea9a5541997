#pragma once

#include <cstdint>
#include <utility>

// What the server last accepted of a value that requests set: a like, a switch. The screen
// shows the change at once and sends it; the answers may come back in another order than the
// requests went out, and some are refused. Each request draws a ticket when it goes out, and an
// accepted answer counts only when no request sent after it has had its answer accepted
// already: an older answer never undoes what a newer one did, and a refusal leaves the value at
// what the server holds.
template<class Value>
class AcceptedValue {
public:
    using Ticket = std::uint64_t;

    AcceptedValue() = default;
    explicit AcceptedValue(Value initial)
        : m_value(std::move(initial))
    {
    }

    // A request that reads or sets the value goes out now.
    Ticket ask() { return ++m_asked; }
    // An accepted answer to the request of `ticket`, saying the server now holds `value`.
    // True when it was taken: no newer request's answer had been accepted before.
    bool accept(Ticket ticket, Value value)
    {
        if (ticket <= m_accepted || ticket > m_asked)
            return false;
        m_accepted = ticket;
        m_value = std::move(value);
        return true;
    }

    // The value after the newest accepted answer (the initial one before any).
    const Value& value() const { return m_value; }
    Ticket lastAccepted() const { return m_accepted; }
    Ticket lastAsked() const { return m_asked; }

private:
    Value m_value {};
    Ticket m_asked = 0;
    Ticket m_accepted = 0;
};
